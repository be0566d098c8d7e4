/*
 * Catches the guard's signals and either notes them for the next check or, while dying is set,
 * ends the process at once. The state is global because a signal handler is given no object to
 * work on.
 */
#include "interruption.h"

#include <cstring>
#include <unistd.h>

namespace pimlai {

namespace {

volatile std::sig_atomic_t interruptionSignal = 0;
const char* volatile dyingMessage = nullptr;
const char* volatile dyingLeftover = nullptr;
volatile std::sig_atomic_t dying = 0;

void noteInterruption(int signalNumber)
{
    interruptionSignal = signalNumber;
    if (!dying)
        return;
    // Only calls safe in a signal handler from here on.
    if (const char* message = dyingMessage) {
        const std::size_t length = std::strlen(message);
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, length);
    }
    if (const char* leftover = dyingLeftover)
        ::unlink(leftover);
    // Within a handler the signal is blocked, so the raise takes effect on return.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

InterruptionGuard::InterruptionGuard()
{
    struct sigaction action { };
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // Saved for ignored signals too, so the destructor can restore them all alike.
        sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptionGuard::~InterruptionGuard()
{
    // Lowered before the pointers are cleared and the old handlers return.
    dying = 0;
    dyingMessage = nullptr;
    dyingLeftover = nullptr;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
}

int InterruptionGuard::interruption() noexcept
{
    return interruptionSignal;
}

void InterruptionGuard::dieAtOnce(const char* message, const char* leftover) noexcept
{
    // The pointers are set before dying, so a signal between these lines is only noted, and the
    // test below then acts on it.
    dyingMessage = message;
    dyingLeftover = leftover;
    dying = 1;
    // A signal that came just before is not lost.
    if (interruptionSignal != 0)
        noteInterruption(interruptionSignal);
}

void InterruptionGuard::noteOnly() noexcept
{
    dying = 0;
    dyingMessage = nullptr;
    dyingLeftover = nullptr;
}

void InterruptionGuard::dieOfInterruption()
{
    const int signalNumber = interruptionSignal;
    if (signalNumber == 0)
        return;
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace pimlai
