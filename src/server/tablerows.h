#pragma once

// The rows of a table as they come off the wire, decoded straight from the message bytes:
// the hot part of every large call.

class CborCursor;
class DataTable;

// Reads the rows array at the cursor (sized, or indefinite-length as a result set streams
// it) into table, whose columns are set, and advances past it. Throws ProtocolError for a
// row of the wrong length, a cell of the wrong kind or anything malformed.
void readTableRows(CborCursor &cursor, DataTable &table);
