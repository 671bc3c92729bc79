// No model test may write into the real debug log beside the test program: a test that
// expects log lines captures them. The log is pointed at a scratch file for the whole run,
// and a line that reaches it fails the run.
#include "core/debuglog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

class UncapturedLogCheck : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_path = ::testing::TempDir() + "orv_model_uncaptured_" + std::to_string(getpid()) + ".log";
        std::remove(m_path.c_str());
        orv::SetLogFileName(m_path);
    }
    void TearDown() override
    {
        orv::SetLogFileName("");
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        std::remove(m_path.c_str());
        EXPECT_EQ(text.str(), "") << "a test wrote these debug-log lines without capturing them";
    }

private:
    std::string m_path;
};

[[maybe_unused]] ::testing::Environment *const g_check =
    ::testing::AddGlobalTestEnvironment(new UncapturedLogCheck);

} // namespace
