// The end-to-end harness (simulator process, installation folder) compiled into this program,
// with the seed and distribution sources found from this file's place in the source tree.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace orv::wstest {

QString SourceFile(const char *relative)
{
    return QDir(QString::fromUtf8(ORV_SOURCE_ROOT)).filePath(QString::fromUtf8(relative));
}

} // namespace orv::wstest

#define ORV_SIM_SEED ::orv::wstest::SourceFile("data/sim/demo.json")
#define ORV_DIST_SOURCE ::orv::wstest::SourceFile("data/distribution.json")
#include "e2e/e2eharness.cpp"
