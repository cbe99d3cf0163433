#include "AnnexBWriter.h"

#include "ZEBPrivateFile.h"


namespace {

const uint8_t kStartCode[4] = {0, 0, 0, 1};

// Calls fn(nalStart, nalSize) for each NAL unit of an Annex-B buffer (start codes excluded).
template <typename Fn>
void forEachNal(const uint8_t* data, int size, Fn fn)
{
    int i = 0;
    int nalStart = -1;
    while (i + 2 < size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (nalStart >= 0) {
                int end = i;
                while (end > nalStart && data[end - 1] == 0)
                    --end;   // trailing zero of a four-byte start code
                fn(data + nalStart, end - nalStart);
            }
            i += 3;
            nalStart = i;
        } else {
            ++i;
        }
    }
    if (nalStart >= 0 && nalStart < size)
        fn(data + nalStart, size - nalStart);
}

int nalType(const uint8_t* nal, int size) { return size > 0 ? (nal[0] & 0x1f) : -1; }

} // namespace

AnnexBWriter::~AnnexBWriter()
{
    close();
}

bool AnnexBWriter::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    m_started = false;
    m_failed = false;
    m_bytes = 0;
    // Unbuffered: each packet is one write of its own, so the first the disk refuses is known at once
    // and nothing held back is lost at the close.
    return ZEBPrivateFile::createWithFolder(path)
        && m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

bool AnnexBWriter::write(const uint8_t* data, int size, bool keyFrame, const QByteArray& parameterSets)
{
    if (!m_file.isOpen() || size <= 0)
        return false;
    bool first = false;
    // The picture with the parameter sets written in front of it is one unit: in the file whole, or
    // not at all.
    const qint64 pictureStart = m_bytes;
    if (!m_started) {
        if (!keyFrame)
            return false;
        m_started = true;
        first = true;
        if (!containsParameterSets(data, size) && !parameterSets.isEmpty()
            && !put(parameterSets.constData(), parameterSets.size())) {
            endAt(pictureStart);
            return first;
        }
    }
    if (!put(reinterpret_cast<const char*>(data), size))
        endAt(pictureStart);
    return first;
}

bool AnnexBWriter::put(const char* data, qint64 size)
{
    const qint64 written = m_file.write(data, size);
    if (written > 0)
        m_bytes += written;
    return written == size;
}

void AnnexBWriter::endAt(qint64 pictureStart)
{
    // What the disk took of the refused picture would decode as a broken last picture, one more than
    // the recording's pictures count: it goes, and the file ends at the last whole one.
    m_failed = true;
    if (m_file.resize(pictureStart))
        m_bytes = pictureStart;
    m_file.close();
}

bool AnnexBWriter::close()
{
    if (m_file.isOpen()) {
        if (!m_file.flush())
            m_failed = true;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_failed = true;
    }
    return !m_failed;
}

bool AnnexBWriter::containsParameterSets(const uint8_t* data, int size)
{
    bool sps = false;
    bool pps = false;
    forEachNal(data, size, [&](const uint8_t* nal, int n) {
        const int t = nalType(nal, n);
        sps = sps || t == 7;
        pps = pps || t == 8;
    });
    return sps && pps;
}

QByteArray AnnexBWriter::extractParameterSets(const uint8_t* data, int size)
{
    QByteArray sps;
    QByteArray pps;
    forEachNal(data, size, [&](const uint8_t* nal, int n) {
        const int t = nalType(nal, n);
        if (t == 7 || t == 8) {
            QByteArray& target = t == 7 ? sps : pps;
            target.append(reinterpret_cast<const char*>(kStartCode), 4);
            target.append(reinterpret_cast<const char*>(nal), n);
        }
    });
    if (sps.isEmpty() || pps.isEmpty())
        return {};
    return sps + pps;
}

QByteArray AnnexBWriter::parameterSetsFromExtradata(const uint8_t* data, int size)
{
    if (!data || size < 7)
        return {};
    if (data[0] != 1)   // not avcC: already Annex-B
        return extractParameterSets(data, size);
    QByteArray out;
    int pos = 5;
    for (int kind = 0; kind < 2 && pos < size; ++kind) {
        int count = data[pos++];
        if (kind == 0)
            count &= 0x1f;
        for (int i = 0; i < count; ++i) {
            if (pos + 2 > size)
                return {};
            const int len = (data[pos] << 8) | data[pos + 1];
            pos += 2;
            if (pos + len > size)
                return {};
            out.append(reinterpret_cast<const char*>(kStartCode), 4);
            out.append(reinterpret_cast<const char*>(data + pos), len);
            pos += len;
        }
    }
    return out;
}
