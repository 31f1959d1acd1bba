// The application's signature, the interpreter's own file and bound mode.
#include "base/diagnostics.h"
#include "driver/driver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Works out the application's signature and the path of the interpreter's own file.
// readSignature() opens the first argument without a leading dash and takes the quoted text after
// MIMETYPE, in any letter case, from its first 1024 bytes: `mimetype "application/x-foo"` gives
// application/x-foo, and without such text the default stays. The result lives in a static buffer,
// which a second call overwrites. find_interpreter() supplies the path that isbound() then opens.
const char *readSignature(int argc, char **argv) {
    static char signature[1024];
    std::snprintf(signature, sizeof signature, "%s", "application/x-vnd.zuv-app");
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') continue;
        FILE *f = std::fopen(argv[i], "rb");
        if (!f) break;
        char text[1025];
        size_t n = std::fread(text, 1, 1024, f);
        std::fclose(f);
        text[n] = 0; // the text also ends at its first zero byte
        const char *mime = strcasestr(text, "MIMETYPE");
        const char *q1 = mime ? std::strchr(mime, '"') : nullptr;
        const char *q2 = q1 ? std::strchr(q1 + 1, '"') : nullptr;
        if (q2) {
            size_t len = (size_t)(q2 - q1 - 1);
            if (len >= sizeof signature) len = sizeof signature - 1;
            std::memcpy(signature, q1 + 1, len);
            signature[len] = 0;
        }
        break;
    }
    return signature;
}

static bool readable(const char *path) {
    FILE *f = std::fopen(path, "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Tries argv0 as given, then behind each PATH directory: "zuv" with "/bin:/opt" gives "/bin/zuv",
// then "/opt/zuv". The caller owns the returned copy, also when nothing was readable and argv0
// itself comes back.
char *find_interpreter(const char *argv0) {
    if (readable(argv0)) return my_strdup(argv0);
    const char *path = std::getenv("PATH");
    if (path) {
        std::string all = path;
        size_t start = 0;
        while (start <= all.size()) {
            size_t colon = all.find(':', start);
            std::string dir =
                all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            std::string candidate = dir;
            if (candidate.empty() || candidate.back() != '/') candidate += '/';
            candidate += argv0;
            if (readable(candidate.c_str())) return my_strdup(candidate.c_str());
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    return my_strdup(argv0);
}
