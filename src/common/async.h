#pragma once

// Background work and its hand-off to the window thread.
//
//   Async([=] { ...on a pool worker... })->Await([=] { ...back on the calling thread... });
//
// The calling thread must run an event loop (the window thread does). Both procedures and
// what they capture live until the continuation has run. An exception that escapes the
// background part is kept and shown through the general error report on the calling
// thread, after the continuation has run, so the view is usable again.

#include <QString>

#include <functional>
#include <memory>

class IAwait
{
public:
    virtual ~IAwait() = default;
    virtual void Await(std::function<void()> proc) = 0;
};

class TAwait : public IAwait
{
public:
    explicit TAwait(std::function<void()> async);
    void Await(std::function<void()> proc) override;

private:
    std::function<void()> FAsync;
};

std::shared_ptr<IAwait> Async(std::function<void()> async);

// Runs proc on the window thread; the worker waits until it has run. On the window thread
// itself it runs at once.
void SenkronGuncelle(const std::function<void()> &proc);
// Hands proc to the window thread and returns at once.
void KuyrukGuncelle(std::function<void()> proc);
// Runs proc on a new thread of its own that ends with it.
void TekSeferlikThread(std::function<void()> proc);

// The general error report: the error's text in a message box, the window left as it was.
void GenelHataRaporu(const QString &text);
// Runs a command (button, menu item, key, double click) and reports what escapes it.
void Komut(const std::function<void()> &command);
