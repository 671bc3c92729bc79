#include "core/debuglog.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

// Widget tests run with a real QApplication (offscreen platform, set by CTest).
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orv::ApplyAppStyle(app);
    orv::SetLogFileName(QDir::temp().filePath("orv_ui_tests.log").toStdString());
    return RUN_ALL_TESTS();
}
