// The application object: one per process. Its constructor starts the
// interpreter thread "ZuvInterpreter"; Run() keeps the first thread for the
// toolkit, which is started only when a program uses its first GUI statement.
#pragma once

#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <string>

struct ZuvInterface {
    ZuvInterface(int argc, char **argv, const char *signature);
    ~ZuvInterface();

    // First thread: returns when the interpreter has ended the run.
    void Run();
    // Interpreter thread: hands over the exit status and ends the thread.
    [[noreturn]] void KillThread(int code);
    int GetErrorCode() const { return exit_code; }

    std::string signature;
    std::string main_file_name;
    std::string current_library;
    int current_line = 0;

private:
    static void *interpreter(void *list);
    int argc;
    char **argv;
    pthread_t thread{};
    std::mutex mutex;
    std::condition_variable cond;
    bool finished = false;
    int exit_code = 0;
};
