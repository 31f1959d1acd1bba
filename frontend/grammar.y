%{
// Grammar and code generation: every reduced rule appends its commands, so
// the command list is the program in postfix order.
#include "base/diagnostics.h"
#include "frontend/source.h"
#include "engine/function_codes.h"
#include "engine/command.h"
#include "engine/flow.h"
#include "engine/stack.h"
#include "frontend/labels.h"
#include "frontend/codegen.h"
#include "frontend/scanner.h"
#include "gui/bridge/gui_types.h"

#include <cstdlib>
#include <cstring>
#include <string>

#define YYMAXDEPTH 10000
#define YYINITDEPTH 200

#include <cstdarg>
#include <cstdio>

// The parser trace (-infolevel bison) keeps the classic "Reading a token: "
// line, after which the token is named on the same line.
static int trace_print(FILE *f, const char *format, ...) {
    if (std::strcmp(format, "Reading a token\n") == 0) return std::fputs("Reading a token: ", f);
    va_list ap;
    va_start(ap, format);
    int n = std::vfprintf(f, format, ap);
    va_end(ap);
    return n;
}
#define YYFPRINTF trace_print

void create_docu(char *text);

static command *add(int type) { return add_command(type, nullptr); }

static void name_command(int type, const char *name) { add_command(type, dotify(name, false)); }

static command *jump_to(int type, const char *label) {
    command *c = add(type);
    c->pointer = my_strdup(dotify(label, true));
    return c;
}

static void create_print(int kind) { add(PRINT)->tag2 = kind; }

static void create_pushstream(int tag) { add(cPUSHSTREAM)->tag = tag; }

static void console_stream(int tag) {
    create_pushdbl(1234);
    create_pushstream(tag);
}

static void create_colour(int tag) { add(COLOUR)->tag = tag; }

static void create_doarray(const char *name, int mode) {
    command *c = add_command(DOARRAY, dotify(name, false));
    c->tag = -1;
    c->tag2 = mode;
}

static void create_read(int kind, int data) {
    command *c = add(data ? READDATA : MYREAD);
    c->tag2 = kind;
    c->tag = tileol;
}

static void create_pushstrptr(const char *name) { name_command(PUSHSTRPTR, name); }

static void create_open(int form) { add(OPEN)->tag2 = form; }

// Every DATA command of the program, libraries included, in one chain.
static void link_data(command *c) {
    if (lastdata) lastdata->chain = c;
    lastdata = c;
}

static void create_data(double value) {
    command *c = add(DATA);
    double *box = static_cast<double *>(my_malloc(sizeof(double)));
    *box = value;
    c->pointer = box;
    c->tag2 = 'd';
    link_data(c);
}

static void open_block(int &count, int &line) {
    count++;
    line = yylineno;
}

static bool missing_end(int count, int line, const char *what) {
    errorf(ERR, "%d %s(s) are missing (last at line %d)", count, what, line);
    return false;
}

// The exit sequence of a subroutine: clear the caches of this activation,
// drop its symbols, complete the return value and go back to the caller.
static void create_sub_exit(int value_kind) {
    command *c = add(CLEARREFS);
    c->ref_next = firstref;
    add(POPSYMLIST);
    command *r = add(RETVAL);
    r->tag = value_kind;
    r->tag2 = function_type;
}

static void create_return(int value_kind) {
    if (get_switch_id() != 0) {
        command *c = add(CLEAN_SWITCH_MARK);
        c->tag = value_kind ? 1 : 0;
        c->tag2 = 1;
    }
    if (function_type == 0) {
        add(RETURN);
    } else {
        create_sub_exit(value_kind);
        add(RET_FROM_FUN);
    }
}

static void create_local(const char *name, int tag, bool array, int dimtype) {
    if (array) {
        add_command(MAKELOCAL, dotify(name, false))->tag = tag;
        command *d = add_command(DIM, dotify(name, false));
        d->tag = -1;
        d->tag2 = dimtype;
    } else {
        add_command(MAKELOCAL, dotify(name, false))->tag = tag;
    }
}

static void create_static(const char *name, int tag, bool array, int dimtype) {
    add_command(MAKESTATIC, dotify(name, true))->tag = tag;
    if (array) {
        command *d = add_command(DIM, dotify(name, true));
        d->tag = -1;
        d->tag2 = dimtype;
    }
}

static void create_dim(const char *name, int dimtype) {
    command *d = add_command(DIM, dotify(name, false));
    d->tag = -1;
    d->tag2 = dimtype;
}

static void create_param(const char *name, int kind) {
    switch (kind) {
    case 3:
        add(REQUIRE)->tag = 3;
        add_command(MAKELOCAL, dotify(name, false))->tag = 1;
        name_command(POPDBLSYM, name);
        break;
    case 1:
        add(REQUIRE)->tag = 1;
        add_command(MAKELOCAL, dotify(name, false))->tag = 0;
        name_command(POPSTRSYM, name);
        break;
    default: {
        add(REQUIRE)->tag = kind;
        command *c = add_command(ARRAYLINK, dotify(name, false));
        c->tag = kind;
        c->pointer = my_strdup(current_function ? current_function : "");
        break;
    }
    }
}

static void start_function(const char *name, int type) {
    function_type = type;
    my_free(current_function);
    current_function = my_strdup(dotify(name, false));
    if (exported && inlib) {
        const char *dot = std::strchr(current_function, '.');
        std::string link = std::string("main") + (dot ? dot : current_function);
        if (label_exists(link.c_str())) {
            errorf(ERR, "duplicate subroutine '%s'", strip(link.c_str()));
        } else {
            command *l = add_command(cSUBLINK, link.c_str());
            link_label(l);
        }
    }
    create_label(current_function, USER_FUNCTION);
    add(PUSHSYMLIST);
    command *c = add(CLEARREFS);
    firstref = c;
    lastref = c;
    name_command(NUMPARAM, "numparams");
}

static void end_function() {
    create_sub_exit(0);
    function_type = 0;
    add(RET_FROM_FUN);
    lastref = nullptr;
    link_label(add(END_FUNCTION));
    poplabel();
}

static void create_execute(int type) {
    command *c = add(type);
    std::string prefix = std::string(currlib ? currlib->short_name : "main") + ".";
    c->pointer = my_strdup(prefix.c_str());
}

static void check_instr() {
    if (check_compat) error(WARNING, "instr() has changed in version 2.712");
}
%}

%define parse.trace
/* The statement-level ambiguities (mostly separators and the optional
   parts of statements) resolve by shifting; this pins their number so a
   new rule that adds one is noticed. */
%expect 299

%union {
    double fnum;
    char *symbol;
    char *digits;
    char *string;
    char *docu;
    int sep;
}

%token <fnum> tFNUM
%token <symbol> tSYMBOL tSTRSYM
%token <digits> tDIGITS
%token <string> tSTRING
%token <docu> tDOCU
%token <sep> tSEP
%token tEOPROG tIMPORT tFILL

%token tEXECUTE tEXECUTE2 tCOMPILE tRUNTIME_CREATED_SUB tENDSUB tENDIF tWEND tSEND tEXPORT
%token tERROR tFOR tBREAK tSWITCH tCASE tDEFAULT tLOOP tDO tTO tAS tREADING tWRITING tSTEP
%token tNEXT tWHILE tREPEAT tUNTIL tGOTO tGOSUB tSUB tLOCAL tSTATIC tON tINTERRUPT tCONTINUE
%token tLABEL tIF tTHEN tELSE tELSIF tOPEN tCLOSE tSEEK tTELL tPRINT tUSING tREVERSE tCOLOUR
%token tINPUT tRETURN tDIM tEND tEXIT tREAD tDATA tRESTORE tAND tOR tNOT tEOR tWINDOW tPRINTER
%token tSETUP tPUTCHAR tGETCHAR tNEW tWAIT tBELL tLET tARDIM tARSIZE tBIND tSET tLOCALIZE
%token tBUTTON tALERT tMENU tCHECKBOX tRADIOBUTTON tTEXTCONTROL tLISTBOX tDROPBOX tADD tREMOVE
%token tTEXT tRECT tDRAW tFLUSH tFILEPANEL tLAYOUT tTEXTEDIT tCOUNT tVIEW tBOXVIEW tTABVIEW
%token tELLIPSE tDOT tLINE tCURVE tCIRCLE tCLEAR tSLIDER tOPTION tDROPZONE tCOLORCONTROL
%token tTREEBOX tSORT tTOOLTIP tCOLUMNBOX tCOLUMN tCLIPBOARD tCOPY tSUBMENU tKEYBOARD tSELECT
%token tCALENDAR tSCROLLBAR tCOLLAPSE tEXPAND tSOUND tPLAY tSTOP tSPLITVIEW tSTACKVIEW tTEXTURL
%token tSPINCONTROL tPOPUPMENU tMSEND tNUMMESSAGE tTHREAD tBITMAP tCANVAS tSHORTCUT tSAVE
%token tISCOMPUTERON tSCREENSHOT tSTATUSBAR tLAUNCH tPASTE tIMAGE tSVG tMESSAGE tTRANSLATE
%token tGET tMOUSE tISMOUSEIN tGETNUM tSIN tASIN tCOS tACOS tTAN tATAN tEXP tLOG tSQRT tSQR
%token tINT tFRAC tABS tSIG tMOD tRAN tMIN tMAX tLEFT tRIGHT tMID tLOWER tUPPER tLTRIM tRTRIM
%token tTRIM tINSTR tRINSTR tLEN tVAL tMYEOF tSTR tINKEY tCHR tASC tHEX tBIN tDEC tAT tSCREEN
%token tSYSTEM tSYSTEM2 tDATE tTIME tPEEK tPEEK2 tPOKE tTOKEN tTOKENALT tSPLIT tSPLITALT tGLOB
%token tPOW tNEQ tLEQ tGEQ tEQU tLTN tGTN

%type <symbol> function_or_array stringfunction_or_array symbol_or_lineno function_name
%type <sep> using

%left tOR
%left tAND
%left tNOT
%left tNEQ
%left tGEQ
%left tLEQ
%left tLTN
%left tGTN
%left tEQU
%left '-' '+'
%left '*' '/'
%left tPOW
%nonassoc UMINUS

%%

program: statement_list tEOPROG { YYACCEPT; }
  ;

statement_list: statement
  | statement_list separator statement
  ;

separator: tSEP {
      if (errorlevel <= ERR) YYABORT;
      if ($1 < 0) switchlib(); else yylineno += $1;
    }
  ;

statement: /* empty */
  | string_assignment
  | tLET string_assignment
  | assignment
  | tLET assignment
  | tIMPORT { report_missing(ERR, "do not import a library in a loop or an if-statement"); switchlib(); }
  | tERROR string_expression { add(ERROR); }
  | for_loop
  | switch_number_or_string
  | repeat_loop
  | while_loop
  | do_loop
  | tBREAK { add(BREAK); if (!in_loop) error(ERR, "break outside loop"); }
  | tCONTINUE { add(CONTINUE); if (!in_loop) error(ERR, "continue outside loop"); }
  | function_definition
  | function_or_array { add_command(CALL, nullptr)->pointer = my_strdup(dotify($1, false)); add(POP); }
  | stringfunction_or_array { add_command(CALL, nullptr)->pointer = my_strdup(dotify($1, false)); add(POP); }
  | tLOCAL { if (function_type == 0) error(ERR, "no use for 'local' outside functions"); } local_list
  | tSTATIC { if (function_type == 0) error(ERR, "no use for 'static' outside functions"); } static_list
  | if_clause
  | short_if
  | tGOTO symbol_or_lineno { jump_to(GOTO, $2); }
  | tGOSUB symbol_or_lineno { jump_to(GOSUB, $2); }
  | tON tINTERRUPT tBREAK { add(EXCEPTION)->tag = 1; }
  | tON tINTERRUPT tCONTINUE { add(EXCEPTION)->tag = 0; }
  | tON expression skipper tGOTO goto_list { add(NOP); }
  | tON expression skipper tGOSUB gosub_list { add(NOP); }
  | tLABEL symbol_or_lineno { create_label(dotify($2, true), LABEL); }
  | open_clause { add(CHECKOPEN); }
  | tCLOSE hashed_number { add(CLOSE); }
  | seek_clause { add(CHECKSEEK); }
  | tCOMPILE string_expression { add(COMPILE); }
  | tEXECUTE '(' pushfree call_list ')' { create_execute(EXECUTE); add(POP); add(POP); }
  | tEXECUTE2 '(' pushfree call_list ')' { create_execute(EXECUTE2); add(POP); add(POP); }
  | tPRINT printintro printlist { create_colour(0); create_print('n'); add(cPOPSTREAM)->tag = 0; }
  | tPRINT printintro printlist ';' { create_colour(0); add(cPOPSTREAM)->tag = 0; }
  | tPRINT printintro printlist ',' { create_colour(0); create_print('t'); add(cPOPSTREAM)->tag = 0; }
  | tINPUT { tileol = 0; } inputbody { add(cPOPSTREAM)->tag = 0; }
  | tLINE tINPUT { tileol = 1; } inputbody { add(cPOPSTREAM)->tag = 0; }
  | tREAD readlist
  | tDATA datalist
  | tRESTORE { add(RESTORE)->pointer = my_strdup(""); }
  | tRESTORE symbol_or_lineno { add(RESTORE)->pointer = my_strdup(dotify($2, true)); }
  | tRETURN { create_return(0); }
  | tRETURN expression {
      if (function_type == 0) { error(ERR, "can not return value"); YYABORT; }
      create_return(1);
    }
  | tRETURN string_expression {
      if (function_type == 0) { error(ERR, "can not return value"); YYABORT; }
      create_return(2);
    }
  | tDIM dimlist
  | tCLEAR tSCREEN { add(CLEARSCR); }
  | tWAIT expression { add(WAIT); }
  | tBELL { add(BELL); }
  | tINKEY { create_pushdbl(-1); create_function(fINKEY); add(POP); }
  | tINKEY '(' ')' { create_pushdbl(-1); create_function(fINKEY); add(POP); }
  | tINKEY '(' expression ')' { create_function(fINKEY); add(POP); }
  | tSYSTEM2 '(' string_expression ')' { create_function(fSYSTEM2); add(POP); }
  | tPOKE string_expression ',' string_expression { add(POKE)->tag2 = 's'; }
  | tPOKE string_expression ',' expression { add(POKE)->tag2 = 'd'; }
  | tPOKE hashed_number ',' string_expression { add(POKEFILE)->tag2 = 'S'; }
  | tPOKE hashed_number ',' expression { add(POKEFILE)->tag2 = 'D'; }
  | tPUTCHAR string_expression to expression ',' expression { add(PUTCHAR); }
  | tEND { add(END); }
  | tEXIT { create_pushdbl(0); add(EXIT); }
  | tEXIT expression { add(EXIT); }
  | tDOCU { create_docu($1); }
  | tBIND string_expression { add(BIND); }
  | gui_statement
  ;

skipper: /* empty */ { add(SKIPPER); }
  ;

pushfree: /* empty */ { add(PUSHFREE); }
  ;

string_assignment: tSTRSYM tEQU string_expression { name_command(POPSTRSYM, $1); }
  | tMID '(' string_scalar_or_array ',' expression ',' expression ')' tEQU string_expression { add(CHANGESTRING)->tag = 100; }
  | tMID '(' string_scalar_or_array ',' expression ')' tEQU string_expression { add(CHANGESTRING)->tag = 81; }
  | tLEFT '(' string_scalar_or_array ',' expression ')' tEQU string_expression { add(CHANGESTRING)->tag = 68; }
  | tRIGHT '(' string_scalar_or_array ',' expression ')' tEQU string_expression { add(CHANGESTRING)->tag = 73; }
  | stringfunction_or_array tEQU string_expression { create_doarray($1, 3); }
  ;

to: ','
  | tTO
  ;

open_clause: tOPEN hashed_number ',' string_expression ',' string_expression { create_open(3); }
  | tOPEN hashed_number ',' string_expression { create_open(1); }
  | tOPEN string_expression tFOR tREADING tAS hashed_number { add(SWAP); create_pushstr("r"); create_open(3); }
  | tOPEN string_expression tFOR tWRITING tAS hashed_number { add(SWAP); create_pushstr("w"); create_open(3); }
  ;

seek_clause: tSEEK hashed_number ',' expression { add(SEEK); }
  | tSEEK hashed_number ',' expression ',' string_expression { add(SEEK2); }
  ;

string_scalar_or_array: tSTRSYM { create_pushstrptr($1); }
  | tSTRSYM '(' pushfree call_list ')' { create_doarray($1, 4); }
  ;

string_expression: tSTRSYM { name_command(PUSHSTRSYM, $1); }
  | string_function
  | stringfunction_or_array { command *c = add_command(STRINGFUNCTION_OR_ARRAY, dotify($1, false)); c->tag = -1; }
  | tSTRING {
      if (!$1) error(ERR, "String not terminated");
      create_pushstr($1 ? $1 : "");
      my_free($1);
    }
  | string_expression '+' string_expression { add(CONCAT); }
  | '(' string_expression ')'
  ;

string_function: tLEFT '(' string_expression ',' expression ')' { create_function(fLEFT); }
  | tRIGHT '(' string_expression ',' expression ')' { create_function(fRIGHT); }
  | tMID '(' string_expression ',' expression ',' expression ')' { create_function(fMID); }
  | tMID '(' string_expression ',' expression ')' { create_function(fMID2); }
  | tSTR '(' expression ')' { create_function(fSTR); }
  | tSTR '(' expression ',' string_expression ')' { create_function(fSTR2); }
  | tSTR '(' expression ',' string_expression ',' string_expression ')' { create_function(fSTR3); }
  | tINKEY { create_pushdbl(-1); create_function(fINKEY); }
  | tINKEY '(' ')' { create_pushdbl(-1); create_function(fINKEY); }
  | tINKEY '(' expression ')' { create_function(fINKEY); }
  | tCHR '(' expression ')' { create_function(fCHR); }
  | tUPPER '(' string_expression ')' { create_function(fUPPER); }
  | tLOWER '(' string_expression ')' { create_function(fLOWER); }
  | tLTRIM '(' string_expression ')' { create_function(fLTRIM); }
  | tRTRIM '(' string_expression ')' { create_function(fRTRIM); }
  | tTRIM '(' string_expression ')' { create_function(fTRIM); }
  | tSYSTEM '(' string_expression ')' { create_function(fSYSTEM); }
  | tDATE { create_function(fDATE); }
  | tDATE '(' ')' { create_function(fDATE); }
  | tTIME { create_function(fTIME); }
  | tTIME '(' ')' { create_function(fTIME); }
  | tPEEK2 '(' string_expression ')' { create_function(fPEEK2); }
  | tPEEK2 '(' string_expression ',' string_expression ')' { create_function(fPEEK4); }
  | tTOKENALT '(' string_scalar_or_array ',' string_expression ')' { add(TOKENALT2); }
  | tTOKENALT '(' string_scalar_or_array ')' { add(TOKENALT); }
  | tSPLITALT '(' string_scalar_or_array ',' string_expression ')' { add(SPLITALT2); }
  | tSPLITALT '(' string_scalar_or_array ')' { add(SPLITALT); }
  | tGETCHAR '(' expression ',' expression to expression ',' expression ')' { create_function(fGETCHAR); }
  | tHEX '(' expression ')' { create_function(fHEX); }
  | tBIN '(' expression ')' { create_function(fBIN); }
  | tEXECUTE2 '(' pushfree call_list ')' { create_execute(EXECUTE2); add(SWAP); add(POP); }
  | gui_string_function
  ;

assignment: tSYMBOL tEQU expression { name_command(POPDBLSYM, $1); }
  | function_or_array tEQU expression { create_doarray($1, 1); }
  ;

expression: expression tOR { add(ORSHORT); pushlabel(); } expression { poplabel(); add(OR); }
  | expression tAND { add(ANDSHORT); pushlabel(); } expression { poplabel(); add(AND); }
  | tNOT expression { add(NOT); }
  | expression tEQU expression { add(EQ); }
  | expression tNEQ expression { add(NE); }
  | expression tLTN expression { add(LT); }
  | expression tLEQ expression { add(LE); }
  | expression tGTN expression { add(GT); }
  | expression tGEQ expression { add(GE); }
  | tMYEOF '(' hashed_number ')' { add(TESTEOF); }
  | tGLOB '(' string_expression ',' string_expression ')' { add(GLOB); }
  | number
  | tARDIM '(' arrayref ')' { add_command(ARRAYDIMENSION, ""); }
  | tARDIM '(' string_arrayref ')' { add_command(ARRAYDIMENSION, ""); }
  | tARSIZE '(' arrayref ',' expression ')' { add_command(ARRAYSIZE, ""); }
  | tARSIZE '(' string_arrayref ',' expression ')' { add_command(ARRAYSIZE, ""); }
  | function_or_array { command *c = add_command(FUNCTION_OR_ARRAY, dotify($1, false)); c->tag = -1; }
  | tSYMBOL { name_command(PUSHDBLSYM, $1); }
  | expression '+' expression { add(DBLADD); }
  | expression '-' expression { add(DBLMIN); }
  | expression '*' expression { add(DBLMUL); }
  | expression '/' expression { add(DBLDIV); }
  | expression tPOW expression { add(DBLPOW); }
  | '-' expression %prec UMINUS { add(NEGATE); }
  | string_expression tEQU string_expression { add(STREQ); }
  | string_expression tNEQ string_expression { add(STRNE); }
  | string_expression tLTN string_expression { add(STRLT); }
  | string_expression tLEQ string_expression { add(STRLE); }
  | string_expression tGTN string_expression { add(STRGT); }
  | string_expression tGEQ string_expression { add(STRGE); }
  | function
  | '(' expression ')'
  ;

arrayref: tSYMBOL '(' ')' { add_command(PUSHARRAYREF, dotify($1, false))->tag = 4; }
  ;

string_arrayref: tSTRSYM '(' ')' { add_command(PUSHARRAYREF, dotify($1, false))->tag = 2; }
  ;

coordinates: expression ',' expression
  ;

function: tSIN '(' expression ')' { create_function(fSIN); }
  | tASIN '(' expression ')' { create_function(fASIN); }
  | tCOS '(' expression ')' { create_function(fCOS); }
  | tACOS '(' expression ')' { create_function(fACOS); }
  | tTAN '(' expression ')' { create_function(fTAN); }
  | tATAN '(' expression ')' { create_function(fATAN); }
  | tATAN '(' expression ',' expression ')' { create_function(fATAN2); }
  | tEXP '(' expression ')' { create_function(fEXP); }
  | tLOG '(' expression ')' { create_function(fLOG); }
  | tLOG '(' expression ',' expression ')' { create_function(fLOG2); }
  | tSQRT '(' expression ')' { create_function(fSQRT); }
  | tSQR '(' expression ')' { create_function(fSQR); }
  | tINT '(' expression ')' { create_function(fINT); }
  | tFRAC '(' expression ')' { create_function(fFRAC); }
  | tABS '(' expression ')' { create_function(fABS); }
  | tSIG '(' expression ')' { create_function(fSIG); }
  | tMOD '(' expression ',' expression ')' { create_function(fMOD); }
  | tRAN '(' expression ')' { create_function(fRAN2); }
  | tRAN '(' ')' { create_function(fRAN); }
  | tMIN '(' expression ',' expression ')' { create_function(fMIN); }
  | tMAX '(' expression ',' expression ')' { create_function(fMAX); }
  | tLEN '(' string_expression ')' { create_function(fLEN); }
  | tVAL '(' string_expression ')' { create_function(fVAL); }
  | tASC '(' string_expression ')' { create_function(fASC); }
  | tDEC '(' string_expression ')' { create_function(fDEC); }
  | tDEC '(' string_expression ',' expression ')' { create_function(fDEC2); }
  | tINSTR '(' string_expression ',' string_expression ')' { check_instr(); create_function(fINSTR); }
  | tINSTR '(' string_expression ',' string_expression ',' expression ')' { create_function(fINSTR2); }
  | tRINSTR '(' string_expression ',' string_expression ')' { create_function(fRINSTR); }
  | tRINSTR '(' string_expression ',' string_expression ',' expression ')' { create_function(fRINSTR2); }
  | tSYSTEM2 '(' string_expression ')' { create_function(fSYSTEM2); }
  | tPEEK '(' hashed_number ')' { create_function(fPEEK3); }
  | tPEEK '(' string_expression ')' { create_function(fPEEK); }
  | tAND '(' expression ',' expression ')' { create_function(fAND); }
  | tOR '(' expression ',' expression ')' { create_function(fOR); }
  | tEOR '(' expression ',' expression ')' { create_function(fEOR); }
  | tTELL '(' hashed_number ')' { create_function(fTELL); }
  | tTOKEN '(' string_expression ',' string_arrayref ',' string_expression ')' { add(TOKEN2); }
  | tTOKEN '(' string_expression ',' string_arrayref ')' { add(TOKEN); }
  | tSPLIT '(' string_expression ',' string_arrayref ',' string_expression ')' { add(SPLIT2); }
  | tSPLIT '(' string_expression ',' string_arrayref ')' { add(SPLIT); }
  | tEXECUTE '(' pushfree call_list ')' { create_execute(EXECUTE); add(SWAP); add(POP); }
  | tOPEN '(' string_expression ')' { create_open(0); }
  | tOPEN '(' string_expression ',' string_expression ')' { create_open(2); }
  | tOPEN '(' hashed_number ',' string_expression ')' { create_open(1); }
  | tOPEN '(' hashed_number ',' string_expression ',' string_expression ')' { create_open(3); }
  | gui_function
  ;

const: number
  | '+' number
  | '-' number
  ;

number: tFNUM { create_pushdbl($1); }
  | tDIGITS { create_pushdbl(std::strtod($1, nullptr)); }
  ;

symbol_or_lineno: tDIGITS { $$ = $1; }
  | tSYMBOL { $$ = $1; }
  ;

dimlist: tSYMBOL '(' pushfree call_list ')' { create_dim($1, 'D'); }
  | dimlist ',' tSYMBOL '(' pushfree call_list ')' { create_dim($3, 'D'); }
  | tSTRSYM '(' pushfree call_list ')' { create_dim($1, 'S'); }
  | dimlist ',' tSTRSYM '(' pushfree call_list ')' { create_dim($3, 'S'); }
  ;

function_or_array: tSYMBOL '(' pushfree call_list ')' { $$ = $1; }
  ;

stringfunction_or_array: tSTRSYM '(' pushfree call_list ')' { $$ = $1; }
  ;

call_list: calls
  ;

calls: /* empty */
  | call_item
  | calls ',' call_item
  ;

call_item: string_expression
  | expression
  ;

function_definition: export tSUB {
      open_block(missing_endsub, missing_endsub_line);
      pushlabel();
      report_missing(WARNING, "do not define a function in a loop or an if-statement");
      if (function_type != 0) { error(ERR, "nested functions not allowed"); YYABORT; }
    } function_name {
      start_function($4, std::strchr($4, '$') ? 2 : 1);
    } '(' paramlist ')' {
      add(REQUIRE)->tag = 8;
      add(POP);
    } statement_list endsub {
      missing_endsub--;
      end_function();
    }
  ;

endsub: tEOPROG { missing_end(missing_endsub, missing_endsub_line, "end-sub"); YYABORT; }
  | tENDSUB
  ;

function_name: tSYMBOL { $$ = $1; }
  | tSTRSYM { $$ = $1; }
  ;

export: /* empty */ { exported = 0; }
  | tEXPORT { exported = 1; }
  | tRUNTIME_CREATED_SUB { exported = 0; }
  | tRUNTIME_CREATED_SUB tEXPORT { exported = 1; }
  ;

local_list: local_item
  | local_list ',' local_item
  ;

local_item: tSYMBOL { create_local($1, 1, false, 0); }
  | tSTRSYM { create_local($1, 0, false, 0); }
  | tSYMBOL '(' pushfree call_list ')' { create_local($1, 3, true, 'd'); }
  | tSTRSYM '(' pushfree call_list ')' { create_local($1, 3, true, 's'); }
  ;

static_list: static_item
  | static_list ',' static_item
  ;

static_item: tSYMBOL { create_static($1, 1, false, 0); }
  | tSTRSYM { create_static($1, 0, false, 0); }
  | tSYMBOL '(' pushfree call_list ')' { create_static($1, 3, true, 'D'); }
  | tSTRSYM '(' pushfree call_list ')' { create_static($1, 3, true, 'S'); }
  ;

paramlist: /* empty */
  | paramitem
  | paramlist ',' paramitem
  ;

paramitem: tSYMBOL { create_param($1, 3); }
  | tSTRSYM { create_param($1, 1); }
  | tSYMBOL '(' ')' { create_param($1, 4); }
  | tSTRSYM '(' ')' { create_param($1, 2); }
  ;

for_loop: tFOR { open_block(missing_next, missing_next_line); } tSYMBOL tEQU {
      pushname(dotify($3, false));
      add(RESETSKIPONCE);
      pushgoto();
      add(CONTINUE_HERE);
      create_break_mark(0, 1);
    } expression tTO expression step_part {
      add(SKIPONCE);
      pushlabel();
      add(STARTFOR);
      name_command(POPDBLSYM, $3);
      poplabel();
      name_command(PUSHDBLSYM, $3);
      add(FORINCREMENT);
      name_command(POPDBLSYM, $3);
      name_command(PUSHDBLSYM, $3);
      add(FORCHECK);
      add(DECIDE);
      pushlabel();
    } statement_list {
      swap();
      popgoto();
      poplabel();
    } next next_symbol {
      create_break_mark(0, -1);
      add(BREAK_HERE);
    }
  ;

next: tEOPROG { missing_end(missing_next, missing_next_line, "next"); YYABORT; }
  | tNEXT { missing_next--; }
  ;

step_part: /* empty */ { create_pushdbl(1); }
  | tSTEP expression
  ;

next_symbol: /* empty */ { pop(stSTRING); }
  | tSYMBOL {
      stackentry *e = pop(stSTRING);
      if (std::strcmp(e->pointer ? e->pointer : "", dotify($1, false)) != 0) {
        error(ERR, "'for' and 'next' do not match");
        YYABORT;
      }
    }
  ;

switch_number_or_string: tSWITCH {
      push_switch_id();
      add(PUSH_SWITCH_MARK);
      create_break_mark(0, 1);
      add(CONTINUE_CORRECTION);
    } number_or_string sep_list case_list default tSEND {
      create_break_mark(-1, 0);
      add(BREAK_HERE);
      create_break_mark(0, -1);
      add(BREAK_HERE);
      command *c = add(CLEAN_SWITCH_MARK);
      c->tag = 0;
      c->tag2 = 0;
      pop_switch_id();
    }
  ;

sep_list: separator
  | sep_list separator
  ;

number_or_string: expression
  | string_expression
  ;

case_list: /* empty */
  | case_list tCASE {
      create_break_mark(-1, 0);
      add(BREAK_HERE);
    } number_or_string {
      add(SWITCH_COMPARE);
      add(DECIDE);
      add(MINOR_BREAK);
      create_break_mark(1, 0);
    } statement_list {
      add(NEXT_CASE);
    }
  ;

default: /* empty */
  | tDEFAULT separator {
      create_break_mark(-1, 0);
      add(BREAK_HERE);
    } statement_list
  ;

do_loop: tDO {
      add(CONTINUE_HERE);
      create_break_mark(0, 1);
      open_block(missing_loop, missing_loop_line);
      pushgoto();
    } statement_list loop {
      popgoto();
      create_break_mark(0, -1);
      add(BREAK_HERE);
    }
  ;

loop: tEOPROG { missing_end(missing_loop, missing_loop_line, "loop"); YYABORT; }
  | tLOOP { missing_loop--; }
  ;

while_loop: tWHILE {
      add(CONTINUE_HERE);
      create_break_mark(0, 1);
      open_block(missing_wend, missing_wend_line);
      pushgoto();
    } '(' expression ')' {
      add(DECIDE);
      pushlabel();
    } statement_list wend {
      swap();
      popgoto();
      poplabel();
      create_break_mark(0, -1);
      add(BREAK_HERE);
    }
  ;

wend: tEOPROG { missing_end(missing_wend, missing_wend_line, "wend"); YYABORT; }
  | tWEND { missing_wend--; }
  ;

repeat_loop: tREPEAT {
      add(CONTINUE_HERE);
      create_break_mark(0, 1);
      open_block(missing_until, missing_until_line);
      pushgoto();
    } statement_list until
  ;

until: tEOPROG { missing_end(missing_until, missing_until_line, "until"); YYABORT; }
  | tUNTIL '(' expression ')' {
      missing_until--;
      add(DECIDE);
      popgoto();
      create_break_mark(0, -1);
      add(BREAK_HERE);
    }
  ;

if_clause: tIF expression tTHEN {
      add(DECIDE);
      storelabel();
      pushlabel();
      open_block(missing_endif, missing_endif_line);
    } statement_list {
      swap();
      matchgoto();
      swap();
      poplabel();
    } elsif_part else_part { poplabel(); } endif
  ;

endif: tEOPROG { missing_end(missing_endif, missing_endif_line, "endif"); YYABORT; }
  | tENDIF { missing_endif--; }
  ;

short_if: tIF expression {
      fi_pending++;
      add(DECIDE);
      pushlabel();
    } statement_list tENDIF { poplabel(); }
  ;

else_part: /* empty */
  | tELSE statement_list
  ;

elsif_part: /* empty */
  | tELSIF expression {
      add(DECIDE);
      pushlabel();
    } maybe_then statement_list {
      swap();
      matchgoto();
      swap();
      poplabel();
    } elsif_part
  ;

maybe_then: /* empty */
  | tTHEN
  ;

inputlist: input
  | input ',' { add(CHKPROMPT); } inputlist
  ;

input: tSYMBOL { create_read('d', 0); name_command(POPDBLSYM, $1); }
  | tSYMBOL '(' pushfree call_list ')' { create_read('d', 0); create_doarray($1, 1); }
  | tSTRSYM { create_read('s', 0); name_command(POPSTRSYM, $1); }
  | tSTRSYM '(' pushfree call_list ')' { create_read('s', 0); create_doarray($1, 3); }
  ;

readlist: readitem
  | readlist ',' readitem
  ;

readitem: tSYMBOL { create_read('d', 1); name_command(POPDBLSYM, $1); }
  | tSYMBOL '(' pushfree call_list ')' { create_read('d', 1); create_doarray($1, 1); }
  | tSTRSYM { create_read('s', 1); name_command(POPSTRSYM, $1); }
  | tSTRSYM '(' pushfree call_list ')' { create_read('s', 1); create_doarray($1, 3); }
  ;

datalist: data_string
  | data_number
  | datalist ',' data_string
  | datalist ',' data_number
  ;

data_string: tSTRING {
      if (!$1) error(ERR, "String not terminated");
      command *c = add(DATA);
      c->pointer = $1 ? $1 : my_strdup("");
      c->tag2 = 's';
      link_data(c);
    }
  ;

data_number: tFNUM { create_data($1); }
  | tDIGITS { create_data(std::strtod($1, nullptr)); }
  | '+' tFNUM { create_data($2); }
  | '+' tDIGITS { create_data(std::strtod($2, nullptr)); }
  | '-' tFNUM { create_data(-$2); }
  | '-' tDIGITS { create_data(-std::strtod($2, nullptr)); }
  ;

printlist: /* empty */
  | expression using { create_print($2); }
  | printlist ',' expression using { create_print($4); }
  | string_expression { create_print('s'); }
  | printlist ',' string_expression { create_print('s'); }
  ;

using: /* empty */ { $$ = 'd'; }
  | tUSING string_expression { $$ = 'u'; }
  | tUSING '(' string_expression ',' string_expression ')' { $$ = 'U'; }
  ;

inputbody: '#' tSYMBOL { name_command(PUSHDBLSYM, $2); create_pushstream(1); } inputlist
  | '#' tDIGITS { create_pushdbl(std::strtod($2, nullptr)); create_pushstream(1); } inputlist
  | '#' '(' expression ')' { create_pushstream(1); } inputlist
  | tAT '(' expression ',' expression ')' { add(MOVE); } prompt inputlist
  | prompt inputlist
  ;

prompt: /* empty */ { console_stream(1); create_pushstr("?"); create_print('s'); }
  | tSTRING {
      console_stream(1);
      if (!$1) error(ERR, "String not terminated");
      create_pushstr($1 ? $1 : "");
      my_free($1);
      create_print('s');
    }
  ;

printintro: /* empty */ { console_stream(0); }
  | '#' tSYMBOL { name_command(PUSHDBLSYM, $2); create_pushstream(0); }
  | '#' tDIGITS { create_pushdbl(std::strtod($2, nullptr)); create_pushstream(0); }
  | '#' '(' expression ')' { create_pushstream(0); }
  | tREVERSE { create_colour(1); console_stream(0); }
  | tCOLOUR '(' string_expression ')' { create_colour(2); console_stream(0); }
  | tCOLOUR '(' string_expression ',' string_expression ')' { create_colour(3); console_stream(0); }
  | tAT '(' expression ',' expression ')' { add(MOVE); console_stream(0); }
  | tREVERSE tAT '(' expression ',' expression ')' { add(MOVE); create_colour(1); console_stream(0); }
  | tCOLOUR '(' string_expression ')' tAT '(' expression ',' expression ')' { add(MOVE); create_colour(2); console_stream(0); }
  | tCOLOUR '(' string_expression ',' string_expression ')' tAT '(' expression ',' expression ')' { add(MOVE); create_colour(3); console_stream(0); }
  | tAT '(' expression ',' expression ')' tREVERSE { create_colour(1); add(MOVE); console_stream(0); }
  | tAT '(' expression ',' expression ')' tCOLOUR '(' string_expression ')' { create_colour(2); add(MOVE); console_stream(0); }
  | tAT '(' expression ',' expression ')' tCOLOUR '(' string_expression ',' string_expression ')' { create_colour(3); add(MOVE); console_stream(0); }
  ;

hashed_number: '#' expression
  | expression
  ;

goto_list: symbol_or_lineno { jump_to(GOTO, $1); add(FINDNOP); }
  | goto_list ',' symbol_or_lineno { jump_to(GOTO, $3); add(FINDNOP); }
  ;

gosub_list: symbol_or_lineno { jump_to(GOSUB, $1); add(FINDNOP); }
  | gosub_list ',' symbol_or_lineno { jump_to(GOSUB, $3); add(FINDNOP); }
  ;

