#include "core/debuglog.h"
#include "ui/kit/uikit.h"
#ifdef ORV_WEBENGINE
#include "ui/account/tfrmcustfundinout.h"
#endif

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

// Widget tests run with a real QApplication (offscreen platform, set by CTest).
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ORV_WEBENGINE
    orv::TfrmCustFundInOut::PrepareProcess(); // the programs that may open a browser window
#endif
    QApplication app(argc, argv);
    orv::ApplyAppStyle(app);
    orv::SetLogFileName(QDir::temp().filePath("orv_ui_tests.log").toStdString());
    return RUN_ALL_TESTS();
}
