// Process entry: the application object runs in this (the first) thread;
// its constructor starts the interpreter thread.
#include "driver/driver.h"
#include "gui/bridge/application.h"

int main(int argc, char **argv) {
    const char *signature = readSignature(argc, argv);
    // Kept to the end of the process: the interpreter thread may still be
    // leaving its last call on the object when the run ends here.
    static ZuvInterface *application = new ZuvInterface(argc, argv, signature, mmain);
    application->Run();
    return application->GetErrorCode();
}
