#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// Writes an Annex-B H.264 stream to a raw .h264 file: nothing before the first key frame, and that key
// frame preceded by SPS and PPS when it does not carry them itself, so the file decodes from its start.
// The first write the disk refuses (full, or gone) ends the file at the last picture written whole:
// nothing after it is written, so the file holds an unbroken start of the recording.
class AnnexBWriter
{
public:
    ~AnnexBWriter();

    bool open(const QString& path);
    // Returns true when this call began the recording at its first key frame, also when the disk refused
    // that frame: the recording has then ended as well, and its end must still be reported.
    bool write(const uint8_t* data, int size, bool keyFrame, const QByteArray& parameterSets);
    // False when a write, or the flush of what was still buffered, failed.
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    bool hasStarted() const { return m_started; }
    bool hasFailed() const { return m_failed; }
    qint64 bytesWritten() const { return m_bytes; }

    // NAL unit helpers for Annex-B buffers.
    static bool containsParameterSets(const uint8_t* data, int size);
    // The SPS and PPS units (with start codes) found in data; empty when it has neither.
    static QByteArray extractParameterSets(const uint8_t* data, int size);
    // avcC extradata (MP4) to Annex-B SPS and PPS; Annex-B extradata is returned as it is.
    static QByteArray parameterSetsFromExtradata(const uint8_t* data, int size);

private:
    bool put(const char* data, qint64 size);
    // The first refused write: the file is cut back to where the picture being written began, and closed.
    void endAt(qint64 pictureStart);

    QFile m_file;
    bool m_started = false;
    bool m_failed = false;
    qint64 m_bytes = 0;
};
