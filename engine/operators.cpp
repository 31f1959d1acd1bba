// Arithmetic, comparison, boolean and concatenation commands. Each pops the
// right operand first; popped entries stay readable until the next push, so
// every handler reads its operands before pushing the result.
#include "engine/operators.h"

#include "driver/diagnostics.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"

#include <cfloat>
#include <cstring>

void dblbin(command *cmd) {
    double r = pop(stNUMBER)->value;
    double l = pop(stNUMBER)->value;
    stackentry *result = push();
    result->type = stNUMBER;
    double v = 0;
    switch (cmd->type) {
    case DBLADD: v = l + r; break;
    case DBLMIN: v = l - r; break;
    case DBLMUL: v = l * r; break;
    case DBLDIV:
        // Also catches -0 and subnormal divisors; the result is always +max.
        if (std::fabs(r) < DBL_MIN) {
            errorf(NOTE, "Division by zero, set to %g", DBL_MAX);
            v = DBL_MAX;
        } else {
            v = l / r;
        }
        break;
    case DBLPOW:
        if ((l == 0 && r <= 0) || (l < 0 && r != (double)to_int32(r))) {
            error(ERR, "result is not a real number");
            v = 0;
        } else {
            v = std::pow(l, r);
        }
        break;
    default: break;
    }
    result->value = v;
}

void negate(command *) {
    double v = pop(stNUMBER)->value;
    push_number(-v);
}

void boole(command *cmd) {
    int r = to_int32(pop(stNUMBER)->value);
    int v = 0;
    if (cmd->type == NOT) {
        v = (r == 0);
    } else {
        int l = to_int32(pop(stNUMBER)->value);
        v = cmd->type == AND ? (l != 0 && r != 0) : (l != 0 || r != 0);
    }
    push_number(v);
}

// Exact IEEE comparisons: with a NaN operand everything but NE is false.
void dblrelop(command *cmd) {
    double r = pop(stNUMBER)->value;
    double l = pop(stNUMBER)->value;
    bool v = false;
    switch (cmd->type) {
    case LT: v = l < r; break;
    case GT: v = l > r; break;
    case LE: v = l <= r; break;
    case GE: v = l >= r; break;
    case EQ: v = l == r; break;
    case NE: v = l != r; break;
    default: break;
    }
    push_number(v ? 1 : 0);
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
    const char *l = pop(stSTRING)->pointer;
    if (!r) r = "";
    if (!l) l = "";
    size_t ll = std::strlen(l), rl = std::strlen(r);
    char *text = static_cast<char *>(my_malloc(ll + rl + 1));
    std::memcpy(text, l, ll);
    std::memcpy(text + ll, r, rl + 1);
    push_string_owned(text);
}
