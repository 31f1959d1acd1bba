// Process entry: the application object runs in this (the first) thread;
// its constructor starts the interpreter thread.
#include "gui/core/application.h"

const char *readSignature(int argc, char **argv);

int main(int argc, char **argv) {
    const char *signature = readSignature(argc, argv);
    auto *application = new ZuvInterface(argc, argv, signature);
    application->Run();
    int code = application->GetErrorCode();
    delete application;
    return code;
}
