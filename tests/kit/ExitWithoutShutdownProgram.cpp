// A kit program that returns from main without shutdownKit, as any program may: its exit must
// end the kit's audio cleanly, whatever the device's thread is doing at that moment. Started by
// LifecycleTest, headless.

#include <chrono>
#include <cstdlib>
#include <thread>

#include "kit/Kit.h"
#include "kit/KitTime.h"

namespace {

// The rest of a program's exit (other libraries' teardown, a sanitizer's leak check) takes its
// time after the kit's statics are gone: a device left running meanwhile would mix from what is
// gone. Registered before the kit makes anything, this runs after all of it has been destroyed.
void exitTakesItsTime() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

}  // namespace

int main() {
    std::atexit(exitTakesItsTime);
    ChangeWindowMode(1);
    if (initKit() != 0) return 2;
    // Long enough for the device's thread to mix a few blocks.
    waitMilliseconds(60);
    return 0;
}
