// scripts/setup installs the proxy daemons the proxy tests start on their own ports. It must
// never stop a proxy it did not start: the script runs here against fake package and service
// tools that record every call.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSetup =
    fs::path(ORV_SOURCE_ROOT) / "scripts" / "setup";

class SetupScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kSetup)) << kSetup;
        char dirTemplate[] = "/tmp/orv_setup_XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_dir = dirTemplate;
        m_bin = m_dir / "bin";
        fs::create_directories(m_bin);
        m_calls = m_dir / "calls";
        // Every tool the script may reach for records its call; dpkg-query reports the
        // packages named in the file "missing" as not installed.
        const std::string record = "echo \"$(basename \"$0\") $*\" >> '" + m_calls.string() + "'\n";
        Tool("apt-get", record);
        Tool("systemctl", record);
        Tool("service", record);
        Tool("pkill", record);
        Tool("killall", record);
        Tool("sudo", record + "\"$@\"\n");
        Tool("id", "echo 0\n");
        Tool("dpkg-query",
             "pkg=\"${@: -1}\"\nif grep -qx \"$pkg\" '" + (m_dir / "missing").string() +
                 "'; then echo -n 'unknown ok not-installed'; else echo -n 'install ok "
                 "installed'; fi\n");
    }

    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    void Tool(const std::string &name, const std::string &body)
    {
        const fs::path p = m_bin / name;
        std::ofstream(p) << "#!/bin/bash\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }

    // Runs the script with these packages missing; returns the recorded calls.
    std::vector<std::string> Run(const std::vector<std::string> &missing)
    {
        {
            std::ofstream out(m_dir / "missing");
            for (const std::string &m : missing)
                out << m << "\n";
        }
        fs::remove(m_calls);
        const std::string cmd = "PATH='" + m_bin.string() + ":/usr/bin:/bin' bash '" +
                                kSetup.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> calls;
        std::ifstream in(m_calls);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("sudo", 0) != 0)
                calls.push_back(line);
        return calls;
    }

    fs::path m_dir, m_bin, m_calls;
};

TEST_F(SetupScript, StopsOnlyTheProxyServicesItInstalledAndKillsNothingByName)
{
    const struct
    {
        std::vector<std::string> missing;
        std::vector<std::string> stopped; // services the run may stop
    } cases[] = {
        {{"cmake"}, {}},
        {{"tinyproxy"}, {"tinyproxy"}},
        {{"dante-server", "ninja-build"}, {"danted"}},
        {{"tinyproxy", "dante-server"}, {"tinyproxy", "danted"}},
    };
    for (const auto &c : cases) {
        const std::vector<std::string> calls = Run(c.missing);
        std::string all;
        for (const std::string &call : calls)
            all += call + "\n";
        ASSERT_FALSE(calls.empty()) << "apt-get must run";
        for (const std::string &call : calls) {
            EXPECT_NE(call.rfind("pkill", 0), 0u) << all;
            EXPECT_NE(call.rfind("killall", 0), 0u) << all;
            if (call.rfind("systemctl", 0) == 0 || call.rfind("service", 0) == 0) {
                bool allowed = false;
                for (const std::string &svc : c.stopped)
                    allowed = allowed || call.find(" " + svc) != std::string::npos;
                EXPECT_TRUE(allowed) << "touches a service it did not install: " << call;
            }
        }
        for (const std::string &svc : c.stopped)
            EXPECT_NE(all.find("systemctl disable --now " + svc), std::string::npos) << all;
    }
}

} // namespace
