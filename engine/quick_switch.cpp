// The quick-form switches (see quick_switch.h).
#include "engine/quick_switch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Turns the text of ZUV_NO_QUICK into one flag per quick form. A name's position in this table is
// its index in quick_off, so the order here has to match enum quick_form.
const char *const quick_form_names[QUICK_FORMS] = {
    "jump",     "decide", "for",     "arith", "relop", "variable", "constant",
    "function", "call",   "element", "stack", "logic", "string",   "expr",
};

bool quick_off[QUICK_FORMS];

static void report_unknown(const char *name) {
    std::fprintf(stderr, "ZUV_NO_QUICK: no quick form named '%s' (known:", name);
    for (const char *n : quick_form_names) std::fprintf(stderr, " %s", n);
    std::fprintf(stderr, ")\n");
}

void read_quick_switches() {
    static bool done = false;
    if (done) return;
    done = true;
    const char *v = std::getenv("ZUV_NO_QUICK");
    if (!v || !*v) return;
    if (std::strcmp(v, "1") == 0 || std::strcmp(v, "all") == 0) {
        for (bool &off : quick_off) off = true;
        return;
    }
    std::string list(v);
    size_t start = 0;
    // For "for,call" the pieces are [0,3) and [4,8); start then becomes 9, past the size of 8, and
    // the loop ends. Empty pieces, as from a doubled comma, are skipped.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (!name.empty()) {
            int i = 0;
            while (i < QUICK_FORMS && name != quick_form_names[i]) i++;
            if (i < QUICK_FORMS) quick_off[i] = true;
            else report_unknown(name.c_str());
        }
        start = end + 1;
    }
}
