// Loads the test hook's module, which lies next to this one, the first time
// a test script is to be played; without ZUV_TEST_GUI_SCRIPT it is never
// opened.
#include "gui/graphics/window.h"
#include "gui/qt/gui.h"
#include "gui/testhook/testhook.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

QWidget *hook_widget(const char *name) {
    if (QWidget *v = gui->registry.GetView(name)) return v;
    for (ZuvWindow *w : gui->windows)
        if (QWidget *v = find_view(w, name)) return v;
    return nullptr;
}

QWidget *hook_window(QWidget *w) { return window_of(w); }

const test_hook_host host = {hook_widget, hook_window};

zuvtesthook_run_fn load_hook() {
    const char *script = std::getenv("ZUV_TEST_GUI_SCRIPT");
    if (!script || !*script) return nullptr;
    Dl_info self{};
    std::string path = "zuvtesthook.so";
    if (dladdr(reinterpret_cast<void *>(&load_hook), &self) && self.dli_fname) {
        std::string own = self.dli_fname;
        size_t slash = own.rfind('/');
        if (slash != std::string::npos) path = own.substr(0, slash + 1) + path;
    }
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto run =
        handle ? reinterpret_cast<zuvtesthook_run_fn>(dlsym(handle, "zuvtesthook_run_block")) : nullptr;
    if (!run) std::fprintf(stderr, "test script: cannot load the test hook: %s\n", dlerror());
    return run;
}

} // namespace

void run_test_script_block() {
    static const zuvtesthook_run_fn run = load_hook();
    if (run) run(&host);
}
