#pragma once

#include <QImage>

class QByteArray;
class QString;

namespace ms {

class EventPump;

// The picture of a picture file's bytes as the windows show it, read on a thread of its own
// while `pump` gives the events their turns. The bytes tell the format, not the file's name. A
// picture larger than the largest screen is read at the size that fits that screen, its sides in
// proportion: what it holds and every later scaling of it cost what a screen shows, not what the
// file holds, and a photo too large for the toolkit to hold whole still shows. Null where there
// is no picture: a file that cannot be read, no bytes, or bytes that are no picture.
QImage DecodePicture(const QString& path, EventPump& pump);
QImage DecodePicture(const QByteArray& bytes, EventPump& pump);

}  // namespace ms
