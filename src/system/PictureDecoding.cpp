/*
 * Decodes a picture from a file or from bytes inside pump.runBeside, bounding its size by the
 * largest screen. Each overload takes the bound before runBeside, builds a reader inside the
 * lambda and hands it to decode. picture is set inside the lambda and returned once runBeside
 * comes back.
 */
#include "system/PictureDecoding.h"

#include "core/EventPump.h"
#include "core/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

namespace ms {

namespace {

// In device pixels; invalid without a screen (no bound then).
QSize largestScreen()
{
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->size() * screen->devicePixelRatio());
    return largest;
}

QImage decode(QImageReader& reader, QSize bound)
{
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (bound.isValid() && size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

}  // namespace

QImage DecodePicture(const QString& path, EventPump& pump)
{
    // The bound is read before runBeside, on the calling thread.
    const QSize bound = largestScreen();
    QImage picture;
    pump.runBeside([&] {
        // A named pipe or a device chosen under a picture's name would keep the read waiting.
        QFile file;
        if (!OpenRegularFile(path, file))
            return;
        QImageReader reader(&file);
        picture = decode(reader, bound);
    });
    return picture;
}

QImage DecodePicture(const QByteArray& bytes, EventPump& pump)
{
    const QSize bound = largestScreen();
    QImage picture;
    pump.runBeside([&] {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        picture = decode(reader, bound);
    });
    return picture;
}

}  // namespace ms
