/*
 * Provides preprocessor iteration over up to 20 parenthesised tuples. TV_FOR_EACH and TV_MAP_LIST
 * count their arguments through TV_PICK, which selects the numbered helper for that count. Each
 * helper applies f to its first tuple through TV_APPLY, so that f followed by (a, b) becomes a
 * call, and passes the remaining tuples to the helper one number lower, ending at the helper
 * numbered 1. The two families differ only in whether commas separate the results.
 */
#pragma once

// Applies a macro to each parenthesised tuple of a list (up to 20):
//   TV_FOR_EACH(f, (a, b), (c, d))  ->  f(a, b) f(c, d)
//   TV_MAP_LIST(f, (a, b), (c, d))  ->  f(a, b), f(c, d)

#define TV_APPLY(f, t) f t

// The recursion ends here, because the helper numbered 1 takes exactly one tuple. For example,
// TV_FE_2(f, (a), (b)) yields f(a) followed by TV_FE_1(f, (b)), which yields f(b).
#define TV_FE_1(f, t) TV_APPLY(f, t)
#define TV_FE_2(f, t, ...) TV_APPLY(f, t) TV_FE_1(f, __VA_ARGS__)
#define TV_FE_3(f, t, ...) TV_APPLY(f, t) TV_FE_2(f, __VA_ARGS__)
#define TV_FE_4(f, t, ...) TV_APPLY(f, t) TV_FE_3(f, __VA_ARGS__)
#define TV_FE_5(f, t, ...) TV_APPLY(f, t) TV_FE_4(f, __VA_ARGS__)
#define TV_FE_6(f, t, ...) TV_APPLY(f, t) TV_FE_5(f, __VA_ARGS__)
#define TV_FE_7(f, t, ...) TV_APPLY(f, t) TV_FE_6(f, __VA_ARGS__)
#define TV_FE_8(f, t, ...) TV_APPLY(f, t) TV_FE_7(f, __VA_ARGS__)
#define TV_FE_9(f, t, ...) TV_APPLY(f, t) TV_FE_8(f, __VA_ARGS__)
#define TV_FE_10(f, t, ...) TV_APPLY(f, t) TV_FE_9(f, __VA_ARGS__)
#define TV_FE_11(f, t, ...) TV_APPLY(f, t) TV_FE_10(f, __VA_ARGS__)
#define TV_FE_12(f, t, ...) TV_APPLY(f, t) TV_FE_11(f, __VA_ARGS__)
#define TV_FE_13(f, t, ...) TV_APPLY(f, t) TV_FE_12(f, __VA_ARGS__)
#define TV_FE_14(f, t, ...) TV_APPLY(f, t) TV_FE_13(f, __VA_ARGS__)
#define TV_FE_15(f, t, ...) TV_APPLY(f, t) TV_FE_14(f, __VA_ARGS__)
#define TV_FE_16(f, t, ...) TV_APPLY(f, t) TV_FE_15(f, __VA_ARGS__)
#define TV_FE_17(f, t, ...) TV_APPLY(f, t) TV_FE_16(f, __VA_ARGS__)
#define TV_FE_18(f, t, ...) TV_APPLY(f, t) TV_FE_17(f, __VA_ARGS__)
#define TV_FE_19(f, t, ...) TV_APPLY(f, t) TV_FE_18(f, __VA_ARGS__)
#define TV_FE_20(f, t, ...) TV_APPLY(f, t) TV_FE_19(f, __VA_ARGS__)

// Same chain as TV_FE, but with a comma after every result except the last, so the expansion can
// serve as an initialiser or argument list.
#define TV_ML_1(f, t) TV_APPLY(f, t)
#define TV_ML_2(f, t, ...) TV_APPLY(f, t), TV_ML_1(f, __VA_ARGS__)
#define TV_ML_3(f, t, ...) TV_APPLY(f, t), TV_ML_2(f, __VA_ARGS__)
#define TV_ML_4(f, t, ...) TV_APPLY(f, t), TV_ML_3(f, __VA_ARGS__)
#define TV_ML_5(f, t, ...) TV_APPLY(f, t), TV_ML_4(f, __VA_ARGS__)
#define TV_ML_6(f, t, ...) TV_APPLY(f, t), TV_ML_5(f, __VA_ARGS__)
#define TV_ML_7(f, t, ...) TV_APPLY(f, t), TV_ML_6(f, __VA_ARGS__)
#define TV_ML_8(f, t, ...) TV_APPLY(f, t), TV_ML_7(f, __VA_ARGS__)
#define TV_ML_9(f, t, ...) TV_APPLY(f, t), TV_ML_8(f, __VA_ARGS__)
#define TV_ML_10(f, t, ...) TV_APPLY(f, t), TV_ML_9(f, __VA_ARGS__)
#define TV_ML_11(f, t, ...) TV_APPLY(f, t), TV_ML_10(f, __VA_ARGS__)
#define TV_ML_12(f, t, ...) TV_APPLY(f, t), TV_ML_11(f, __VA_ARGS__)
#define TV_ML_13(f, t, ...) TV_APPLY(f, t), TV_ML_12(f, __VA_ARGS__)
#define TV_ML_14(f, t, ...) TV_APPLY(f, t), TV_ML_13(f, __VA_ARGS__)
#define TV_ML_15(f, t, ...) TV_APPLY(f, t), TV_ML_14(f, __VA_ARGS__)
#define TV_ML_16(f, t, ...) TV_APPLY(f, t), TV_ML_15(f, __VA_ARGS__)
#define TV_ML_17(f, t, ...) TV_APPLY(f, t), TV_ML_16(f, __VA_ARGS__)
#define TV_ML_18(f, t, ...) TV_APPLY(f, t), TV_ML_17(f, __VA_ARGS__)
#define TV_ML_19(f, t, ...) TV_APPLY(f, t), TV_ML_18(f, __VA_ARGS__)
#define TV_ML_20(f, t, ...) TV_APPLY(f, t), TV_ML_19(f, __VA_ARGS__)

// Returns its 21st argument. Callers put their tuples first and the helper names after them in
// descending order, so each extra tuple shifts the names one place right. With two tuples,
// positions 3 to 20 hold TV_FE_20 to TV_FE_3, and position 21 holds TV_FE_2.
#define TV_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18,   \
                _19, _20, NAME, ...)                                                              \
    NAME
// The selected helper name is followed by (f, __VA_ARGS__), which calls it. With more than 20
// tuples a tuple lands in the NAME slot and no helper is selected.
#define TV_FOR_EACH(f, ...)                                                                       \
    TV_PICK(__VA_ARGS__, TV_FE_20, TV_FE_19, TV_FE_18, TV_FE_17, TV_FE_16, TV_FE_15, TV_FE_14,   \
            TV_FE_13, TV_FE_12, TV_FE_11, TV_FE_10, TV_FE_9, TV_FE_8, TV_FE_7, TV_FE_6, TV_FE_5,  \
            TV_FE_4, TV_FE_3, TV_FE_2, TV_FE_1)                                                   \
    (f, __VA_ARGS__)
// Uses the same selection as TV_FOR_EACH, applied to the comma-separated family.
#define TV_MAP_LIST(f, ...)                                                                       \
    TV_PICK(__VA_ARGS__, TV_ML_20, TV_ML_19, TV_ML_18, TV_ML_17, TV_ML_16, TV_ML_15, TV_ML_14,   \
            TV_ML_13, TV_ML_12, TV_ML_11, TV_ML_10, TV_ML_9, TV_ML_8, TV_ML_7, TV_ML_6, TV_ML_5,  \
            TV_ML_4, TV_ML_3, TV_ML_2, TV_ML_1)                                                   \
    (f, __VA_ARGS__)
