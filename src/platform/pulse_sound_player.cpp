#include "platform/pulse_sound_player.h"

#include "platform/sound_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThreadPool>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

namespace trasvelo {

namespace {

using Sound = std::shared_ptr<const SoundSamples>;

// The stretch the server keeps ahead of what is heard: it asks for more when less is left.
// Short, so that the server mixes a new sound in at once; the sound itself is handed over
// whole (up to a large piece), so that a busy machine never starves it.
constexpr pa_usec_t TargetLatencyUs = 20'000;
constexpr std::size_t LargestPiece = std::size_t(1) << 20;

class Locked {
  public:
    explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    pa_threaded_mainloop* loop_;
};

} // namespace

// Everything below is touched only with the library's loop locked: its own thread runs the
// callbacks locked, the GUI thread and the reader take the lock.
struct PulseSoundPlayer::State {
    struct Playback {
        State* state;
        QString path;
        Sound sound;
        pa_stream* stream = nullptr;
        std::size_t written = 0; // bytes of the sound handed to the server
        pa_operation* drain = nullptr;
        bool ended = false; // ended before the server had made its stream
    };

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    QByteArray programName;
    bool toldNoServer = false;
    // The files read, by path; a null sound for one that cannot play (silence).
    QHash<QString, Sound> sounds;
    QSet<QString> reading;
    // A sound asked for whose file is still being read or whose server is still being
    // connected to; it starts as soon as both are there.
    QString wanted;
    Playback* current = nullptr;
    // Sounds ended while their streams were being made: a stream can only be disconnected
    // once it is there, which the server says next.
    QSet<Playback*> ending;
    QThreadPool reader;

    bool ready() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    void connect() {
        if (context) {
            const pa_context_state_t s = pa_context_get_state(context);
            if (s != PA_CONTEXT_FAILED && s != PA_CONTEXT_TERMINATED)
                return; // connected, or on the way
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_unref(context);
        }
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Trasvelo");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "es.trasvelo.trasvelo");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "trasvelo");
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        context = pa_context_new_with_proplist(api, "Trasvelo", props);
        pa_proplist_free(props);
        pa_context_set_state_callback(context, &State::contextChanged, this);
        // Connecting, even to a socket, is left to the library's thread: the caller never
        // waits for it. No server is ever started for the program.
        pa_mainloop_api_once(
            api,
            [](pa_mainloop_api*, void* self) {
                auto* state = static_cast<State*>(self);
                if (state->context &&
                    pa_context_get_state(state->context) == PA_CONTEXT_UNCONNECTED &&
                    pa_context_connect(state->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) <
                        0)
                    state->noServer();
            },
            this);
    }

    static void contextChanged(pa_context* c, void* self) {
        auto* state = static_cast<State*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            state->toldNoServer = false;
            state->startWanted();
            break;
        case PA_CONTEXT_FAILED:
            state->noServer();
            break;
        default:
            break;
        }
    }

    // Silence until a server answers; said once on the standard error.
    void noServer() {
        wanted.clear();
        if (current)
            finish(current);
        if (!toldNoServer) {
            toldNoServer = true;
            std::fprintf(stderr, "%s: sin sonido: no hay conexión con el servidor de sonido (%s)\n",
                         programName.constData(), pa_strerror(pa_context_errno(context)));
            std::fflush(stderr);
        }
    }

    // Reads a file on the reader's thread; a sound asked for meanwhile starts once it is in.
    void read(const QString& path) {
        reading.insert(path);
        reader.start([this, path] {
            std::optional<SoundSamples> samples = readSoundFile(path);
            const Locked locked(loop);
            reading.remove(path);
            sounds.insert(path, samples ? std::make_shared<const SoundSamples>(std::move(*samples))
                                        : Sound());
            if (wanted == path)
                startWanted();
        });
    }

    void startWanted() {
        if (wanted.isEmpty() || !ready() || !sounds.contains(wanted))
            return;
        const QString path = std::exchange(wanted, QString());
        if (const Sound sound = sounds.value(path))
            start(path, sound);
    }

    void start(const QString& path, const Sound& sound) {
        const pa_sample_spec samples{PA_SAMPLE_FLOAT32LE, std::uint32_t(sound->rate),
                                     std::uint8_t(sound->channels)};
        pa_channel_map map;
        pa_channel_map_init_extend(&map, samples.channels, PA_CHANNEL_MAP_DEFAULT);
        pa_proplist* props = pa_proplist_new();
        const QByteArray file = QFile::encodeName(path);
        pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
        pa_proplist_sets(props, PA_PROP_MEDIA_FILENAME, file.constData());
        pa_proplist_sets(props, PA_PROP_MEDIA_NAME,
                         QFileInfo(path).fileName().toUtf8().constData());
        pa_stream* stream = pa_stream_new_with_proplist(context, "Trasvelo", &samples, &map, props);
        pa_proplist_free(props);
        if (!stream)
            return;
        auto* playback = new Playback{this, path, sound, stream};
        pa_stream_set_write_callback(stream, &State::writable, playback);
        pa_stream_set_state_callback(stream, &State::streamChanged, playback);
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(pa_usec_to_bytes(TargetLatencyUs, &samples));
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        current = playback;
        if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0)
            finish(playback);
    }

    static void writable(pa_stream* stream, std::size_t bytes, void* self) {
        auto* playback = static_cast<Playback*>(self);
        const auto* data = reinterpret_cast<const char*>(playback->sound->samples.data());
        const std::size_t total = playback->sound->samples.size() * sizeof(float);
        const std::size_t piece =
            std::min(total - playback->written, std::max(bytes, LargestPiece));
        if (piece > 0 && pa_stream_write(stream, data + playback->written, piece, nullptr, 0,
                                         PA_SEEK_RELATIVE) == 0)
            playback->written += piece;
        // All handed over: once it has been heard the stream goes, so that the server is
        // not kept from idling by a stream with nothing to play.
        if (playback->written == total && !playback->drain)
            playback->drain = pa_stream_drain(
                stream,
                [](pa_stream*, int, void* self) {
                    auto* playback = static_cast<Playback*>(self);
                    playback->state->finish(playback);
                },
                playback);
    }

    static void streamChanged(pa_stream* stream, void* self) {
        auto* playback = static_cast<Playback*>(self);
        const pa_stream_state_t s = pa_stream_get_state(stream);
        if (s == PA_STREAM_FAILED || s == PA_STREAM_TERMINATED ||
            (s == PA_STREAM_READY && playback->ended))
            playback->state->finish(playback);
    }

    // Ends a sound at once, heard or not: no more of it is handed over, and its stream is
    // disconnected (as soon as it is there).
    void finish(Playback* playback) {
        if (current == playback)
            current = nullptr;
        pa_stream* stream = playback->stream;
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        if (playback->drain) {
            pa_operation_cancel(playback->drain);
            pa_operation_unref(std::exchange(playback->drain, nullptr));
        }
        if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
            playback->ended = true;
            ending.insert(playback);
            return;
        }
        ending.remove(playback);
        release(playback);
    }

    static void release(Playback* playback) {
        pa_stream_set_state_callback(playback->stream, nullptr, nullptr);
        if (pa_stream_get_state(playback->stream) == PA_STREAM_READY)
            pa_stream_disconnect(playback->stream);
        pa_stream_unref(playback->stream);
        delete playback;
    }

    void stop() {
        wanted.clear();
        if (current)
            finish(current);
    }
};

PulseSoundPlayer::PulseSoundPlayer() : state_(std::make_unique<State>()) {
    state_->programName = QCoreApplication::applicationName().toLocal8Bit();
    state_->reader.setMaxThreadCount(1);
    state_->loop = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(state_->loop, "trasvelo-sound");
    pa_threaded_mainloop_start(state_->loop);
}

PulseSoundPlayer::~PulseSoundPlayer() {
    state_->reader.waitForDone(); // it takes the lock
    {
        const Locked locked(state_->loop);
        state_->stop();
        for (State::Playback* playback : std::as_const(state_->ending))
            State::release(playback);
        state_->ending.clear();
        if (state_->context) {
            pa_context_set_state_callback(state_->context, nullptr, nullptr);
            pa_context_disconnect(state_->context);
            pa_context_unref(state_->context);
            state_->context = nullptr;
        }
    }
    pa_threaded_mainloop_stop(state_->loop);
    pa_threaded_mainloop_free(state_->loop);
}

void PulseSoundPlayer::stop() {
    const Locked locked(state_->loop);
    state_->stop();
}

void PulseSoundPlayer::play(const QString& path) {
    const Locked locked(state_->loop);
    state_->stop();
    // A file that is not there (or no longer) is silence, and is looked for again next time.
    if (!QFileInfo(path).isFile()) {
        state_->sounds.remove(path);
        return;
    }
    state_->connect();
    state_->wanted = path;
    if (state_->sounds.contains(path))
        state_->startWanted();
    else if (!state_->reading.contains(path))
        state_->read(path);
}

void PulseSoundPlayer::prepare(const QStringList& paths) {
    const Locked locked(state_->loop);
    state_->connect();
    for (const QString& path : paths) {
        state_->sounds.remove(path);
        if (QFileInfo(path).isFile() && !state_->reading.contains(path))
            state_->read(path);
    }
}

bool PulseSoundPlayer::ready(const QString& path) const {
    const Locked locked(state_->loop);
    return state_->ready() && state_->sounds.value(path);
}

QString PulseSoundPlayer::playing() const {
    const Locked locked(state_->loop);
    return state_->current ? state_->current->path : state_->wanted;
}

bool PulseSoundPlayer::connected() const {
    const Locked locked(state_->loop);
    return state_->ready();
}

} // namespace trasvelo
