// Arithmetic, comparison, boolean and concatenation commands. Each pops the
// right operand first; popped entries stay readable until the next push, so
// every handler reads its operands before pushing the result.
#include "engine/operators.h"

#include "base/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

// The two operands when both are numbers, else null. The result then goes
// into the left operand's slot, exactly where pop, pop, push would put it.
static inline stackentry *left_of_two_numbers() {
    stackentry *r = stackhead->next;
    if (!r || r->type != stNUMBER) return nullptr;
    stackentry *l = r->next;
    return l && l->type == stNUMBER ? l : nullptr;
}

static double arithmetic(int type, double l, double r) {
    switch (type) {
    case DBLADD: return l + r;
    case DBLMIN: return l - r;
    case DBLMUL: return l * r;
    case DBLDIV:
        // Also catches -0 and subnormal divisors; the result is always +max.
        if (std::fabs(r) < DBL_MIN) {
            errorf(NOTE, "Division by zero, set to %g", DBL_MAX);
            return DBL_MAX;
        }
        return l / r;
    case DBLPOW:
        if ((l == 0 && r <= 0) || (l < 0 && r != (double)to_int32(r))) {
            error(ERR, "result is not a real number");
            return 0;
        }
        return std::pow(l, r);
    default: return 0;
    }
}

void dblbin(command *cmd) {
    if (stackentry *l = left_of_two_numbers()) {
        l->value = arithmetic(cmd->type, l->value, l->prev->value);
        stackhead = l->prev;
        return;
    }
    double r = pop(stNUMBER)->value;
    double l = pop(stNUMBER)->value;
    push_number(arithmetic(cmd->type, l, r));
}

void negate(command *) {
    stackentry *top = stackhead->next;
    if (top && top->type == stNUMBER) {
        top->value = -top->value;
        return;
    }
    double v = pop(stNUMBER)->value;
    push_number(-v);
}

static int logic(int type, int l, int r) { return type == AND ? (l != 0 && r != 0) : (l != 0 || r != 0); }

void boole(command *cmd) {
    if (cmd->type == NOT) {
        stackentry *top = stackhead->next;
        if (top && top->type == stNUMBER) {
            top->value = to_int32(top->value) == 0;
            return;
        }
        int v = to_int32(pop(stNUMBER)->value);
        push_number(v == 0);
        return;
    }
    if (stackentry *l = left_of_two_numbers()) {
        l->value = logic(cmd->type, to_int32(l->value), to_int32(l->prev->value));
        stackhead = l->prev;
        return;
    }
    int r = to_int32(pop(stNUMBER)->value);
    int l = to_int32(pop(stNUMBER)->value);
    push_number(logic(cmd->type, l, r));
}

// Exact IEEE comparisons: with a NaN operand everything but NE is false.
static bool compare(int type, double l, double r) {
    switch (type) {
    case LT: return l < r;
    case GT: return l > r;
    case LE: return l <= r;
    case GE: return l >= r;
    case EQ: return l == r;
    case NE: return l != r;
    default: return false;
    }
}

void dblrelop(command *cmd) {
    if (stackentry *l = left_of_two_numbers()) {
        l->value = compare(cmd->type, l->value, l->prev->value) ? 1 : 0;
        stackhead = l->prev;
        return;
    }
    double r = pop(stNUMBER)->value;
    double l = pop(stNUMBER)->value;
    push_number(compare(cmd->type, l, r) ? 1 : 0);
}

void strrelop(command *cmd) {
    const char *r = pop(stSTRING)->pointer;
    const char *l = pop(stSTRING)->pointer;
    int c = std::strcmp(l ? l : "", r ? r : "");
    bool v = false;
    switch (cmd->type) {
    case STREQ: v = c == 0; break;
    case STRNE: v = c != 0; break;
    case STRLT: v = c < 0; break;
    case STRLE: v = c <= 0; break;
    case STRGT: v = c > 0; break;
    case STRGE: v = c >= 0; break;
    default: break;
    }
    push_number(v ? 1 : 0);
}

void concat(command *) {
    const char *r = pop(stSTRING)->pointer;
    stackentry *le = pop(stSTRING);
    if (!r) r = "";
    size_t ll = le->pointer ? std::strlen(le->pointer) : 0, rl = std::strlen(r);
    if (le->pointer) {
        // The left text's slot is where the result goes: its buffer grows
        // (in place where malloc has room), so the left part is not copied.
        // The right text is in another slot's buffer.
        if (char *text = static_cast<char *>(std::realloc(le->pointer, ll + rl + 1 + 4))) {
            le->pointer = nullptr;
            std::memcpy(text + ll, r, rl + 1);
            push_string_owned(text);
            return;
        }
    }
    const char *l = le->pointer ? le->pointer : "";
    char *text = static_cast<char *>(my_malloc(ll + rl + 1));
    std::memcpy(text, l, ll);
    std::memcpy(text + ll, r, rl + 1);
    push_string_owned(text);
}
