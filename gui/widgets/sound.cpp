// SOUND PLAY, SOUND STOP and SOUND WAIT. A sound plays on the default audio
// output when there is one; without one it still takes its time, so that
// SOUND WAIT lasts as long as the sound would. WAV files are read here;
// other formats go through the media back end's decoder where it has them.
#include "engine/function_codes.h"
#include "gui/qt/gui.h"
#include "gui/widgets/sound_wav.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <map>
#include <memory>

#ifdef ZUV_HAVE_MULTIMEDIA
#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QUrl>
#endif

namespace {

struct sound {
    QElapsedTimer clock;
    qint64 length_ms = 0;
    QByteArray samples;
    std::unique_ptr<QBuffer> source;
#ifdef ZUV_HAVE_MULTIMEDIA
    std::unique_ptr<QAudioSink> sink;
#endif
    bool done() const { return clock.elapsed() >= length_ms; }
    void stop() {
#ifdef ZUV_HAVE_MULTIMEDIA
        if (sink) sink->stop();
        sink.reset();
#endif
        source.reset();
        length_ms = 0;
    }
};

std::map<int, std::unique_ptr<sound>> sounds;
int last_id = 0;

// Sounds that have finished are forgotten: waiting for one returns at once.
void forget_finished() {
    for (auto i = sounds.begin(); i != sounds.end();) {
        if (i->second->done()) {
            i->second->stop();
            i = sounds.erase(i);
        } else {
            ++i;
        }
    }
}

#ifdef ZUV_HAVE_MULTIMEDIA
// Samples in a form the audio output takes: 24-bit and 64-bit samples are
// widened or narrowed to 32 bits.
QAudioFormat output_format(const wav_sound &w, QByteArray &samples) {
    QAudioFormat f;
    f.setSampleRate(w.rate);
    f.setChannelCount(w.channels);
    samples = QByteArray(w.samples.data(), qsizetype(w.samples.size()));
    if (w.is_float && w.bits == 64) {
        QByteArray narrow(samples.size() / 2, 0);
        auto *to = reinterpret_cast<float *>(narrow.data());
        const auto *from = reinterpret_cast<const double *>(samples.constData());
        for (qsizetype i = 0; i < samples.size() / 8; i++) to[i] = float(from[i]);
        samples = narrow;
        f.setSampleFormat(QAudioFormat::Float);
    } else if (w.is_float) {
        f.setSampleFormat(QAudioFormat::Float);
    } else if (w.bits == 24) {
        QByteArray wide(samples.size() / 3 * 4, 0);
        for (qsizetype i = 0; i < samples.size() / 3; i++) {
            wide[i * 4 + 1] = samples[i * 3];
            wide[i * 4 + 2] = samples[i * 3 + 1];
            wide[i * 4 + 3] = samples[i * 3 + 2];
        }
        samples = wide;
        f.setSampleFormat(QAudioFormat::Int32);
    } else {
        f.setSampleFormat(w.bits == 8    ? QAudioFormat::UInt8
                          : w.bits == 16 ? QAudioFormat::Int16
                                         : QAudioFormat::Int32);
    }
    return f;
}

// Another format, decoded by the media back end; false when it cannot.
bool decode(const QString &path, QAudioFormat &format, QByteArray &samples) {
    QAudioDecoder decoder;
    decoder.setSource(QUrl::fromLocalFile(path));
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&decoder, &QAudioDecoder::bufferReady, &loop, [&] {
        QAudioBuffer b = decoder.read();
        if (!b.isValid()) return;
        format = b.format();
        samples.append(b.constData<char>(), b.byteCount());
    });
    QObject::connect(&decoder, &QAudioDecoder::finished, &loop, &QEventLoop::quit);
    QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &loop, [&] {
        failed = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, [&] {
        failed = true;
        loop.quit();
    });
    decoder.start();
    if (!failed && decoder.error() == QAudioDecoder::NoError) loop.exec();
    decoder.stop();
    return !failed && format.isValid() && format.bytesPerFrame() > 0 && !samples.isEmpty();
}

void start_output(sound &s, const QAudioFormat &format) {
    const QAudioDevice out = QMediaDevices::defaultAudioOutput();
    if (out.isNull() || !out.isFormatSupported(format)) return; // plays silently
    s.source = std::make_unique<QBuffer>(&s.samples);
    s.source->open(QIODevice::ReadOnly);
    s.sink = std::make_unique<QAudioSink>(out, format);
    s.sink->start(s.source.get());
}
#endif

} // namespace

// SOUND PLAY file$: the new sound's number, or -1 when the file cannot be
// read or is no sound this build can decode.
ZUV_FUNCTION(fSOUND) {
    forget_finished();
    c.number = -1;
    const QString path = arg_q(c, 0);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    auto s = std::make_unique<sound>();
    wav_sound w;
    double seconds = 0;
#ifdef ZUV_HAVE_MULTIMEDIA
    QAudioFormat format;
    if (read_wav(std::string(bytes.constData(), size_t(bytes.size())), w)) {
        seconds = w.seconds();
        format = output_format(w, s->samples);
    } else if (decode(path, format, s->samples)) {
        seconds = double(s->samples.size() / format.bytesPerFrame()) / format.sampleRate();
    } else {
        return;
    }
#else
    if (!read_wav(std::string(bytes.constData(), size_t(bytes.size())), w)) return;
    seconds = w.seconds();
#endif
    s->length_ms = qint64(seconds * 1000 + 0.5);
    s->clock.start();
#ifdef ZUV_HAVE_MULTIMEDIA
    start_output(*s, format);
#endif
    sounds[++last_id] = std::move(s);
    c.number = last_id;
}

// SOUND STOP id: an unknown or finished sound is left alone.
ZUV_METHOD(SOUNDSTOP) {
    auto i = sounds.find(arg_i(c, 0));
    if (i == sounds.end()) return;
    i->second->stop();
    sounds.erase(i);
}

// SOUND WAIT id: returns when the sound has finished; the windows go on
// collecting the user's actions meanwhile.
ZUV_METHOD(SOUNDWAIT) {
    auto i = sounds.find(arg_i(c, 0));
    if (i == sounds.end()) return;
    const qint64 left = i->second->length_ms - i->second->clock.elapsed();
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(std::min<qint64>(left, 1 << 30)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The sound may have been stopped or replaced while the loop ran.
    i = sounds.find(arg_i(c, 0));
    if (i == sounds.end()) return;
    i->second->stop();
    sounds.erase(i);
}
