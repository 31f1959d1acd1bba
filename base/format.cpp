// myformat: a number under a printf conversion or a "#,###.##" picture;
// dec2other/other2dec: base-2 and base-16 texts.
#include "base/format.h"

#include "base/diagnostics.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

// An unsigned number as sscanf's "%u" reads it: optional white space and
// sign, at least one digit. A sign or an overflow yields a value too large
// for any buffer, which the caller rejects. Returns the bytes read, 0 if none.
static size_t read_unsigned(const char *p, unsigned long long *value) {
    const char *q = p;
    while (std::isspace((unsigned char)*q)) q++;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!std::isdigit((unsigned char)*q)) return 0;
    unsigned long long v = 0;
    bool overflow = false;
    for (; std::isdigit((unsigned char)*q); q++) {
        if (v > 1000000000000ULL) overflow = true;
        else v = v * 10 + (unsigned long long)(*q - '0');
    }
    *value = (negative && v) || overflow ? ~0ULL : v;
    return (size_t)(q - p);
}

// One printf conversion for a double: flags from "+- #0" (each once), then
// width.precision, width., .precision or width, then one of "feEgG" and
// nothing after it. Printed from a rebuilt conversion, so only what was
// validated reaches snprintf.
static int format_conversion(char *dest, size_t size, double x, const char *format) {
    char flags[8];
    int nflags = 0;
    const char *r = format + 1;
    while (*r && std::strchr("+- #0", *r) && !std::memchr(flags, *r, (size_t)nflags)) flags[nflags++] = *r++;

    unsigned long long width = 0, precision = 0;
    bool has_width = false, has_dot = false;
    char conv = 0;
    size_t used = 0, a, b;
    if ((a = read_unsigned(r, &width)) && r[a] == '.' && (b = read_unsigned(r + a + 1, &precision)) &&
        r[a + 1 + b]) {
        has_width = has_dot = true;
        conv = r[a + 1 + b];
        used = a + b + 2;
    } else if ((a = read_unsigned(r, &width)) && r[a] == '.' && r[a + 1]) {
        has_width = has_dot = true;
        precision = 0;
        conv = r[a + 1];
        used = a + 2;
    } else if (r[0] == '.' && (b = read_unsigned(r + 1, &precision)) && r[1 + b]) {
        has_dot = true;
        conv = r[1 + b];
        used = b + 2;
    } else if ((a = read_unsigned(r, &width)) && r[a]) {
        has_width = true;
        conv = r[a];
        used = a + 1;
    } else {
        return 0;
    }
    if (!std::strchr("feEgG", conv) || r[used]) return 0;
    // The text is at least `width` long, and f/e print `precision` digits.
    if (width >= size || precision >= size) return 0;

    char conversion[80];
    int n = std::snprintf(conversion, sizeof conversion, "%%%.*s", nflags, flags);
    if (has_width) n += std::snprintf(conversion + n, sizeof conversion - n, "%llu", width);
    if (has_dot) n += std::snprintf(conversion + n, sizeof conversion - n, ".%llu", precision);
    std::snprintf(conversion + n, sizeof conversion - n, "%c", conv);

    int len = std::snprintf(dest, size, conversion, x);
    return len >= 0 && (size_t)len < size;
}

// A picture of "#" digit places, "," group marks and at most one ".". The
// result is exactly as long as the picture; a number that does not fit
// gives the picture itself.
static int format_picture(char *dest, size_t size, double x, const char *format, const char *sep) {
    size_t len = std::strlen(format);
    if (len + 1 > size) return 0;
    size_t point = len, fraction = 0;
    for (size_t i = 0; i < len; i++) {
        char c = format[i];
        if (c == '.') {
            if (point != len) return 0;
            point = i;
        } else if (c == ',') {
            if (point != len) return 0;
        } else if (c == '#') {
            if (point != len) fraction++;
        } else {
            return 0;
        }
    }
    std::memcpy(dest, format, len + 1);
    double ax = std::fabs(x);
    if (!std::isfinite(ax)) return 1; // overflows every picture

    bool neg = x < 0;
    double d = 0.5 / std::pow(10.0, (double)fraction);
    if (!(ax > d)) neg = false; // rounds to zero: no "-0"
    double v = std::floor(ax + d);
    double rest = (ax + d) - v;
    if (!(rest < 1) || rest < 0) rest = 0;

    long long pos = (long long)point - 1;
    if (v == 0) {
        if (point >= 1) dest[point - 1] = '0';
        pos = (long long)point - 2;
        if (neg) {
            if (pos < 0) { // no room for the sign
                std::memcpy(dest, format, len + 1);
                return 1;
            }
            dest[pos--] = '-';
        }
        for (; pos >= 0; pos--) dest[pos] = ' ';
    } else {
        for (; pos >= 0; pos--) {
            if (neg && v == 0) {
                dest[pos] = '-';
                neg = false;
            } else if (format[pos] == '#') {
                double digit = std::fmod(v, 10.0);
                v = std::floor(v / 10.0);
                dest[pos] = digit == 0 && v == 0 ? ' ' : (char)('0' + (int)digit);
            } else {
                dest[pos] = v != 0 ? ',' : ' ';
            }
        }
        if (v != 0 || neg) {
            std::memcpy(dest, format, len + 1);
            return 1;
        }
    }

    for (size_t i = point + 1; i < len; i++) {
        rest *= 10;
        int digit = (int)rest;
        if (digit < 0) digit = 0;
        if (digit > 9) digit = 9;
        rest -= digit;
        dest[i] = (char)('0' + digit);
    }

    if (sep && sep[0] && sep[1]) {
        for (size_t i = 0; i < len; i++) {
            if (dest[i] == ',') dest[i++] = sep[0];
            if (i < len && dest[i] == '.') dest[i++] = sep[1];
        }
    }
    return 1;
}

int myformat(char *dest, size_t size, double x, const char *format, const char *sep) {
    if (!dest || size == 0 || !format) return 0;
    if (format[0] == '%') return format_conversion(dest, size, x, format);
    return format_picture(dest, size, x, format, sep);
}

char *dec2other(double x, int base) {
    if (std::isnan(x)) return my_strdup("nan");
    if (std::isinf(x)) return my_strdup(x < 0 ? "-inf" : "inf");
    static const char digits[] = "0123456789abcdef";
    double v = std::floor(std::fabs(x));
    bool neg = x < 0;
    size_t count = 1 + (neg ? 1 : 0);
    for (double q = v; q >= base; q /= base) count++;
    char *text = static_cast<char *>(my_malloc(count + 1));
    text[count] = 0;
    for (size_t i = count; i-- > (neg ? 1u : 0u);) {
        double digit = std::floor(v - std::floor(v / base) * base + 0.5);
        if (!(digit >= 0)) digit = 0;
        if (digit > base - 1) digit = base - 1;
        text[i] = digits[(int)digit];
        v = std::floor(v / base);
    }
    if (neg) text[0] = '-';
    return text;
}

double other2dec(const char *text, int base) {
    static const char digits[] = "0123456789abcdef";
    if (base != 2 && base != 16) {
        errorf(ERR, "Cannot convert base-%d numbers", base);
        return 0;
    }
    double sum = 0;
    for (const char *p = text; *p; p++) {
        const char *at = std::strchr(digits, std::tolower((unsigned char)*p));
        if (!at || at - digits >= base) {
            errorf(ERR, "Not a base-%d number: '%s'", base, text);
            return 0;
        }
        sum = sum * base + (double)(at - digits);
    }
    return sum;
}
