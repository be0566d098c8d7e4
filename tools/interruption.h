#pragma once

#include <array>
#include <csignal>

namespace pimlai {

// While a document is being made, an interrupt, a termination or a hang-up stops the job at the
// next check so its output can be discarded (no half-written file, nothing sent to a queue)
// instead of the process dying in the middle of it. A signal the caller ignores (nohup, a
// background job) stays ignored.
class InterruptionGuard {
public:
    InterruptionGuard();
    ~InterruptionGuard();
    InterruptionGuard(const InterruptionGuard&) = delete;
    InterruptionGuard& operator=(const InterruptionGuard&) = delete;

    // The signal that came, 0 for none.
    static int interruption() noexcept;

    // For a last step that cannot stop between two checks (a library finishing a file): from now
    // on a signal writes message (one line, kept by the caller until the guard ends) to standard
    // error, removes leftover when it is not null (a file the step names) and ends the process
    // by the signal at once. What the step writes must then leave nothing behind by itself.
    static void dieAtOnce(const char* message, const char* leftover) noexcept;

    // Back to noting a signal for the next check, once the step is over.
    static void noteOnly() noexcept;

    // Ends the process by the signal that came, as if it had not been caught, so that a calling
    // shell stops too: a script exporting reports in a loop ends at Ctrl+C. Returns when no
    // signal came.
    static void dieOfInterruption();

private:
    static constexpr std::array<int, 3> kSignals { SIGINT, SIGTERM, SIGHUP };
    std::array<struct sigaction, 3> previous_ {};
};

} // namespace pimlai
