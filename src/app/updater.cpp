/*
 * Replaces the updater executable with a pending copy in the installation directory, ending a
 * running instance first.
 */
#include "app/updater.h"

#include "core/process.h"
#include "core/toolsutils.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace orv {

void ReplaceUpdater(const std::string &appDir, int settleMs)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path fresh = PathJoin({appDir, "raviva.new"});
    const fs::path current = PathJoin({appDir, "raviva.exe"});
    if (!fs::exists(fresh, ec))
        return;
    if (fs::exists(current, ec)) {
        // The pauses give the ended process time to release its file before the removal, and the
        // removal time to settle before the copy; every error lands in ec and is ignored.
        KillProcessByName("raviva.exe");
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        fs::remove(current, ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    }
    fs::copy_file(fresh, current, fs::copy_options::overwrite_existing, ec);
}

} // namespace orv
