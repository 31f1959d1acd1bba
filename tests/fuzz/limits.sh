#!/bin/sh
# Limits a program can hit, checked with generated programs and a memory
# limit (ulimit -v): each must end in its message and exit status 1, never
# a crash, and never by first taking all of the machine's memory.
#
#   sh tests/fuzz/limits.sh PATH/TO/zuv [sanitized]
# With "sanitized" (a sanitizer build, which cannot start under ulimit -v)
# the checks that need a memory limit are left out.
zuv=$1
case $zuv in /*) ;; *) zuv=$(pwd)/$zuv ;; esac
sanitized=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
passes=0

# rep TEXT N: TEXT repeated N times (by doubling: awk's concatenation in
# a loop would copy quadratically).
rep() {
    awk -v t="$1" -v n="$2" 'BEGIN { r = ""; while (n > 0) { if (n % 2) r = r t; t = t t; n = int(n / 2) }; printf "%s", r }'
}

# check NAME STATUS PATTERN [MEMORY_KB]: runs NAME.zuv, wants the exit
# status and a line of standard error or output matching PATTERN.
check() {
    name=$1 want=$2 pattern=$3 memory=$4
    if [ -n "$memory" ] && [ "$sanitized" = sanitized ]; then
        return
    fi
    (
        [ -n "$memory" ] && ulimit -v "$memory"
        timeout 120 "$zuv" "$name.zuv" >"$name.out" 2>"$name.err" </dev/null
        echo $? >"$name.status"
    )
    got=$(cat "$name.status")
    if [ "$got" = "$want" ] && grep -q -- "$pattern" "$name.out" "$name.err"; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL $name: status $got (wanted $want), no line matching: $pattern"
        head -c 2000 "$name.err"
        head -c 500 "$name.out"
    fi
}

# 100,000 lines compile and run.
awk 'BEGIN { print "s=0"; for (i = 0; i < 100000; i++) print "s=s+" i % 7; print "print s" }' >lines.zuv
check lines 0 '^299995$'

# Nesting deeper than the parser's stack: its own message.
{ printf 'x='; rep '(' 100000; printf 1; rep ')' 100000; echo; } >nest.zuv
check nest 1 '^---Error in nest.zuv, line 1: memory exhausted at "("$'
awk 'BEGIN { for (i = 0; i < 100000; i++) print "if 1 then"; for (i = 0; i < 100000; i++) print "endif" }' >nestif.zuv
check nestif 1 'memory exhausted at "then"$'

# Very long tokens and lines.
name=$(rep abcde 200000)
printf '%s=7\nprint %s\n' "$name" "$name" >longname.zuv
check longname 0 '^7$'
printf 'a$="%s"\nprint len(a$)\n' "$(rep xxxxx 200000)" >longstring.zuv
check longstring 0 '^1000000$'

# Runaway recursion, of subroutines and of gosub.
printf 'sub f(n)\n  return f(n+1)\nend sub\nprint f(1)\n' >recursion.zuv
check recursion 1 '^---Error in recursion.zuv, line 2: too many nested subroutine calls (1000000)$'
printf '10 gosub 10\n' >gosub.zuv
check gosub 1 '^---Error in gosub.zuv, line 1: too many nested gosubs (1000000)$'

# Recursion inside a long argument list grows the value stack itself.
awk 'BEGIN {
    p = "a0"; a = "0"
    for (i = 1; i <= 300; i++) { p = p ",a" i; if (i < 300) a = a "," i }
    print "sub g(" p ")"; print "  return 1"; print "end sub"
    print "sub f(n)"; print "  return g(" a ", f(n+1))"; print "end sub"; print "print f(1)"
}' >stack.zuv
check stack 1 '^---Fatal in stack.zuv, line 5: too many entries on the value stack (10000000)$' 3000000

# Arrays whose element count overflows, or is merely too large.
printf 'dim a(999999999999999)\n' >array.zuv
check array 1 "^---Error in array.zuv, line 1: array 'a()' is too large (1000000000000000 elements)$"
printf 'dim a(2147483647,2147483647,2147483647)\n' >product.zuv
check product 1 "^---Error in product.zuv, line 1: array 'a()' is too large"

# Memory running out: the message, status 1, no abort.
printf 'a$="x"\ndo\n  a$=a$+a$\nloop\n' >double.zuv
check double 1 "^---Fatal in double.zuv, line 3: Can't malloc [0-9]* bytes of memory$" 3000000
printf 'a$=","\nfor i=1 to 27: a$=a$+a$: next i\ndim f$(1)\nn=split(a$, f$(), ",")\nn=split(a$, f$(), ",")\n' >fields.zuv
check fields 1 "Can't malloc [0-9]* bytes of memory$" 2000000
printf 'dim a(100000000)\ndim b(100000000)\ndim c(100000000)\nfor i=0 to 100000000 step 512: a(i)=1: b(i)=1: c(i)=1: next i\n' >arrays.zuv
check arrays 1 "^---Fatal in arrays.zuv, line [0-9]: Can't malloc [0-9]* bytes of memory$" 2000000

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
