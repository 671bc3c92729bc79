#include "core/debuglog.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

// The socket tests need a Qt event loop on the main thread, as the program has.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    orv::SetLogFileName(QDir::temp().filePath("orv_net_tests.log").toStdString());
    return RUN_ALL_TESTS();
}
