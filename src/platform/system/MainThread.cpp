/*
 * Compares the calling thread with the one the application object lives in and passes a mismatch
 * to a replaceable handler. The handler sits in one atomic, so a worker can report through it
 * while another thread exchanges it.
 */
#include "platform/system/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace platform {

namespace {

void stopOnWrongThread(const char* where) {
    qFatal("%s: called off the main thread", where);
}

std::atomic<WrongThreadHandler>& handlerInPlace() {
    static std::atomic<WrongThreadHandler> handler{&stopOnWrongThread};
    return handler;
}

} // namespace

bool isMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

WrongThreadHandler setWrongThreadHandler(WrongThreadHandler handler) {
    return handlerInPlace().exchange(handler ? handler : &stopOnWrongThread);
}

void checkMainThread(const char* where) {
    // isMainThread() is also false without an application object, so that case has to be let
    // through first.
    if (!QCoreApplication::instance() || isMainThread())
        return;
    handlerInPlace().load()(where);
}

} // namespace platform
