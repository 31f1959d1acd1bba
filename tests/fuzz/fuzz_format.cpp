// Fuzz target: number formatting (str$ formats, print using pictures),
// base conversion, the pure string and number functions, and token/split.
// These run in the fuzzer's own process: they touch no files and end no
// run, so the value stack and the symbols are set up once.
//
// Input: byte 0 picks the operation, bytes 1..8 are a double, the rest is
// text; a text holding a NUL byte is cut there into two texts.
#include "base/format.h"
#include "engine/function_codes.h"
#include "base/diagnostics.h"
#include "engine/arrays.h"
#include "engine/command.h"
#include "engine/handlers.h"
#include "engine/stack.h"
#include "engine/symbols.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Functions without side effects outside the value stack.
const int pure_codes[] = {
    fSIN,    fASIN, fCOS, fACOS, fTAN,   fATAN, fEXP, fLOG,    fLEN,     fSTR,   fSQRT,  fSQR,
    fFRAC,   fABS,  fSIG, fINT,  fVAL,   fASC,  fHEX, fBIN,    fDEC,     fUPPER, fLOWER, fLTRIM,
    fRTRIM,  fTRIM, fCHR, fDEC2, fATAN2, fLEFT, fAND, fOR,     fEOR,     fLOG2,  fRIGHT, fINSTR,
    fRINSTR, fSTR2, fMOD, fMIN,  fMAX,   fMID2, fMID, fINSTR2, fRINSTR2, fSTR3,
};
constexpr int pure_count = sizeof pure_codes / sizeof pure_codes[0];
const int token_types[] = {TOKEN, TOKEN2, SPLIT, SPLIT2, TOKENALT, TOKENALT2, SPLITALT, SPLITALT2};

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    infolevel = -1; // nothing printed; errors still count
    program_state = 3;
    pushsymlist();
    init_stack();
    init_commands();
    create_string_array_1d("main.a$", 1);
}

// Argument i of a function: a number or a text, chosen by a bit of the
// operation byte so that type mismatches are covered too.
void push_argument(int i, unsigned bits, double x, const std::string &s, const std::string &t) {
    if (bits & (1u << i)) push_string_copy(i == 0 ? s.c_str() : t.c_str());
    else push_number(i == 0 ? x : i == 1 ? (double)(int)s.size() - 2 : (double)(int)t.size() - 1);
}

void clear_stack() {
    // Back to the root marker, whatever the operation left.
    while (stackhead->next && stackhead->next->type != stROOT) pop(stANY);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    setup();
    if (size < 9 || size > 4096) return 0;
    unsigned op = data[0];
    double x;
    std::memcpy(&x, data + 1, sizeof x);
    std::string rest(reinterpret_cast<const char *>(data + 9), size - 9);
    size_t nul = rest.find('\0');
    std::string s = rest.substr(0, nul), t = nul == std::string::npos ? "" : rest.substr(nul + 1);
    t = t.substr(0, t.find('\0'));
    endreason = ENDREASON_NONE;
    errorlevel = DEBUG;

    switch (op % 4) {
    case 0: { // a printf conversion or a picture, with or without separators
        char buf[200];
        myformat(buf, (op >> 2) & 1 ? sizeof buf : 1 + (op >> 3) % 40, x, s.c_str(),
                 t.empty() ? nullptr : t.c_str());
        break;
    }
    case 1: { // base conversion both ways
        char *text = dec2other(x, (op >> 2) & 1 ? 16 : 2);
        my_free(text);
        other2dec(s.c_str(), (int)(op >> 3) - 8);
        break;
    }
    case 2: { // one of the pure functions through the FUNCTION command
        command cmd;
        cmd.type = FUNCTION;
        cmd.tag = pure_codes[(op >> 2) % pure_count];
        unsigned bits = op >> 2;
        int argc = function_arity(cmd.tag);
        for (int i = 0; i < argc; i++) push_argument(i, bits, x, s, t);
        function(&cmd);
        break;
    }
    default: { // token/split into a()$, token$/split$ off a text
        command cmd;
        cmd.type = token_types[(op >> 2) % 8];
        bool with_set =
            cmd.type == TOKEN2 || cmd.type == SPLIT2 || cmd.type == TOKENALT2 || cmd.type == SPLITALT2;
        bool alt =
            cmd.type == TOKENALT || cmd.type == TOKENALT2 || cmd.type == SPLITALT || cmd.type == SPLITALT2;
        symbol own; // the variable whose own text token$/split$ cut
        own.type = sySTRING;
        if (alt) {
            own.pointer = my_strdup(s.c_str());
            stackentry *e = push(); // as the variable's push: the entry names it
            e->type = stSTRING;
            e->pointer = nullptr;
            e->owner = &own;
            e->value = -1;
        } else {
            push_string_copy(s.c_str());
            stackentry *ref = push();
            ref->type = stSTRINGARRAYREF;
            ref->pointer = my_strdup("main.a$");
        }
        if (with_set) push_string_copy(t.c_str());
        if (alt) {
            tokenalt(&cmd); // cuts the field off the variable's text
            my_free(own.pointer);
        } else {
            token(&cmd);
        }
        break;
    }
    }
    clear_stack();
    return 0;
}
