// orv-render: draws the installation's pictures from their SVG sources at build time.
//   orv-render SOURCE.svg OUT.png SIZE        a square (or the picture's own aspect) picture
//   orv-render SOURCE.svg OUT.bmp             a Windows bitmap at the picture's own size
//   orv-render SOURCE.svg OUT.ico SIZE...     an icon file with one PNG image per size, in the
//                                             order given (readers that take one take the first)
// Exit code 1 with a message on an unreadable source or an output that cannot be written.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <vector>

namespace {

int Fail(const QString &text)
{
    std::fprintf(stderr, "orv-render: %s\n", qPrintable(text));
    return 1;
}

// The picture at `width` pixels wide (0: its own size), its aspect kept.
QImage Render(QSvgRenderer &svg, int width, bool alpha)
{
    const QSize own = svg.defaultSize();
    const QSize size = width > 0 ? QSize(width, qMax(1, own.height() * width / own.width())) : own;
    QImage img(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(alpha ? Qt::transparent : Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

void PutLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// An icon file: the 6-byte header, one 16-byte entry per image, then the PNG images.
QByteArray IconFile(QSvgRenderer &svg, const std::vector<int> &sizes)
{
    std::vector<QByteArray> images;
    for (int s : sizes) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        Render(svg, s, true).save(&buf, "PNG");
        images.push_back(png);
    }
    QByteArray out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2); // an icon, not a cursor
    PutLe(out, quint32(sizes.size()), 2);
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int s = sizes[i];
        out.append(char(s >= 256 ? 0 : s)); // 0 stands for 256
        out.append(char(s >= 256 ? 0 : s));
        PutLe(out, 0, 2);  // no palette, reserved
        PutLe(out, 1, 2);  // colour planes
        PutLe(out, 32, 2); // bits per pixel
        PutLe(out, quint32(images[i].size()), 4);
        PutLe(out, offset, 4);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &img : images)
        out += img;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Build machines have no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Fail("usage: orv-render SOURCE.svg OUT.png|OUT.bmp|OUT.ico [SIZE...]");
    QSvgRenderer svg(args[0]);
    if (!svg.isValid() || svg.defaultSize().isEmpty())
        return Fail(args[0] + " is not a readable SVG picture");
    std::vector<int> sizes;
    for (const QString &a : args.mid(2)) {
        bool ok = false;
        const int s = a.toInt(&ok);
        if (!ok || s < 1 || s > 1024)
            return Fail("size \"" + a + "\" is not a number of pixels (1..1024)");
        sizes.push_back(s);
    }
    const QString out = args[1];
    QByteArray bytes;
    if (out.endsWith(".ico")) {
        if (sizes.empty())
            return Fail("an icon file needs its sizes");
        bytes = IconFile(svg, sizes);
    } else {
        const bool bmp = out.endsWith(".bmp");
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        const QImage img = Render(svg, sizes.empty() ? 0 : sizes[0], !bmp);
        if (!img.save(&buf, bmp ? "BMP" : "PNG"))
            return Fail("cannot encode " + out);
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return Fail("cannot write " + out + ": " + f.errorString());
    return 0;
}
