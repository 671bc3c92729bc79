#include "panefixture.h"

#include <QDir>
#include <cstdlib>

namespace orv::test {

::testing::AssertionResult MatchesGolden(const QImage &image, const std::string &name,
                                         double maxShare)
{
    const QString file = QStringLiteral(ORV_DRAW_GOLDEN_DIR "/%1.png").arg(name.c_str());
    const QByteArray shots = qgetenv("ORV_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        image.save(QString::fromLocal8Bit(shots) + "/draw-" + QString::fromStdString(name) +
                   ".png");
    }
    if (qgetenv("ORV_UPDATE_GOLDEN") == "1") {
        if (!image.save(file))
            return ::testing::AssertionFailure() << "cannot write " << file.toStdString();
        return ::testing::AssertionSuccess();
    }
    QImage golden(file);
    if (golden.isNull())
        return ::testing::AssertionFailure() << "no golden image " << file.toStdString()
                                             << " (run with ORV_UPDATE_GOLDEN=1 to create it)";
    golden = golden.convertToFormat(QImage::Format_RGB32);
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    if (golden.size() != img.size())
        return ::testing::AssertionFailure() << name << ": size differs from the golden image";
    long long differ = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(golden.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (std::abs(qRed(a[x]) - qRed(b[x])) > 48 ||
                std::abs(qGreen(a[x]) - qGreen(b[x])) > 48 ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > 48)
                ++differ;
    }
    const double share = double(differ) / (double(img.width()) * img.height());
    if (share > maxShare)
        return ::testing::AssertionFailure()
               << name << ": " << differ << " pixels differ from the golden image (" << share * 100
               << "%)";
    return ::testing::AssertionSuccess();
}

} // namespace orv::test
