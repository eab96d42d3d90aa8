// Sounds for real: a PulseAudio server with a null sink stands in for the sound card, the
// host plays through it, and what reaches the sink is recorded from its monitor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/qt/qt_host.h"
#include "support/test_home.h"

namespace wm::qt {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Samples per second for the tones, the sink and the recorder alike. The server script and the
// parec arguments repeat the number as text, so all must change together; then a sample count
// divided by kRate is a time in seconds.
constexpr int kRate = 22050;
const QString kSink = QStringLiteral("wrenmail_test");

// A 16-bit mono PCM .wav of a sine tone.
std::string Tone(double hz, double seconds, int amplitude = 9000) {
  // Half a second gives 11025 samples and so 22050 bytes of data.
  auto n = static_cast<std::uint32_t>(seconds * kRate);
  std::string s = "RIFF";
  // Writes the lowest byte first, as RIFF wants: 22050 is 0x5622 and goes out as 22 56 00 00.
  auto put = [&s](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's header make 36, plus 2 bytes a sample.
  put(36 + n * 2, 4);
  s += "WAVEfmt ";
  // The format chunk: 16 bytes long, PCM, one channel, samples per second, bytes per second, bytes
  // per sample frame, bits per sample.
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  s += "data";
  put(n * 2, 4);
  for (std::uint32_t i = 0; i < n; ++i)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * 3.14159265358979 * hz * i / kRate)))),
        2);
  return s;
}

// One server for the whole test program: the sound system connects to it once.
class PulseServer {
 public:
  // The server starts at the first call and is stopped when the program exits. A failed start is
  // not tried again; its reason stays in WhyNot().
  static PulseServer& Get() {
    static PulseServer server;
    return server;
  }
  bool Up() const { return why_.isEmpty(); }
  const QString& WhyNot() const { return why_; }

  // The sink's monitor recorded while `during` runs and then for `after` ms more. The null
  // sink hands its monitor what it played in large pieces, up to two seconds late, so a
  // recording runs on for a while after the sound.
  std::vector<std::int16_t> Record(const std::function<void()>& during, int after) {
    QProcess rec;
    rec.setProcessEnvironment(Environment());
    QString out = QString::fromStdString(dir_ / "rec.raw");
    rec.setStandardOutputFile(out);
    rec.start(QStringLiteral("parec"),
              {QStringLiteral("-d"), kSink + QStringLiteral(".monitor"), QStringLiteral("--raw"),
               QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
               QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!rec.waitForStarted()) return {};
    // What plays before the recorder is connected is lost, so the sound may start only after this
    // wait. The recording therefore opens with some silence.
    QTest::qWait(300);  // the recording stream is up
    if (rec.state() != QProcess::Running)
      ADD_FAILURE() << "parec ended: " << rec.readAllStandardError().toStdString();
    during();
    // qWait keeps the event loop running, so the host can go on working while the sound plays.
    QTest::qWait(after);
    // The file is read only after the recorder has ended, so that its last output is in it.
    rec.terminate();
    rec.waitForFinished();
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = f.readAll();
    // The division drops an odd last byte. The copy takes the samples in the machine's own byte
    // order, which fits s16le on a little-endian machine.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  // The playback streams connected to the sink now.
  int Streams() {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QStringLiteral("pactl"),
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    p.waitForFinished();
    // The short list has one line for each stream, so the line ends are the count.
    return static_cast<int>(p.readAllStandardOutput().count('\n'));
  }

  ~PulseServer() {
    if (server_) {
      server_->terminate();
      server_->waitForFinished(3000);
    }
  }

 private:
  PulseServer() {
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty()) {
      why_ = QStringLiteral("pulseaudio or parec is not installed");
      return;
    }
    // The runtime folder must be open to its owner alone, as the XDG rules ask.
    QDir().mkpath(QString::fromStdString(dir_ / "run"));
    QFile::setPermissions(QString::fromStdString(dir_ / "run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    socket_ = dir_ / "run/native";
    WriteFile(dir_ / "server.pa",
              "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket_ +
                  "\nload-module module-null-sink sink_name=wrenmail_test rate=22050 "
                  "channels=1\nset-default-sink wrenmail_test\n");
    server_ = std::make_unique<QProcess>();
    // A home and runtime folder of its own keep this server apart from one the user may be
    // running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(dir_.Path()));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_ / "run"));
    server_->setProcessEnvironment(env);
    server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -n and -F the server loads our script in place of the default one. Without daemonizing
    // it stays our child process, so state() and terminate() act on the server itself, and the
    // idle time of -1 keeps it alive between tests.
    server_->start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("-F"), QString::fromStdString(dir_ / "server.pa"),
         QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
         QStringLiteral("--disallow-exit"), QStringLiteral("--enable-memfd=no")});
    if (!server_->waitForStarted()) {
      why_ = QStringLiteral("pulseaudio did not start");
      return;
    }
    // Set for this process too, so that the host's sound system connects to this server; it must
    // come before the first sound is played.
    qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + socket_));
    // A started process may not listen yet, so it is asked every 50 ms, for about 5 seconds at
    // most, or until it has died.
    QElapsedTimer waited;
    waited.start();
    while (Streams() < 0 || !Answers()) {
      if (waited.elapsed() > 5000 || server_->state() != QProcess::Running) {
        why_ = QStringLiteral("the pulseaudio server did not answer");
        return;
      }
      QTest::qWait(50);
    }
  }

  bool Answers() {
    QProcess p;
    p.setProcessEnvironment(Environment());
    p.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return p.waitForFinished() && p.exitCode() == 0;
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromStdString("unix:" + socket_));
    return env;
  }

  // Declared before the server so that it is destroyed after it: the server's files outlive the
  // process.
  TempDir dir_;
  std::string socket_;
  std::unique_ptr<QProcess> server_;
  // Empty means that the server is up, so each early return of the constructor has to set it.
  QString why_;
};

// A full sine of amplitude 9000 gives about 6364; silence around it lowers the figure. An empty
// recording gives 0.
double Rms(const std::vector<std::int16_t>& s) {
  double sum = 0;
  for (std::int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The pitch of what was recorded, from its rising zero crossings where it is loud.
double Pitch(const std::vector<std::int16_t>& s) {
  // A step of more than 200 between two samples keeps faint noise out; a 500 Hz tone of amplitude
  // 9000 crosses zero in steps of about 1280. The value s.size() in `first` stands for no crossing
  // yet.
  int crossings = 0;
  std::size_t first = s.size(), last = 0;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0 && std::abs(s[i - 1] - s[i]) > 200) {
      if (first == s.size()) first = i;
      last = i;
      ++crossings;
    }
  // N crossings span N - 1 periods: 11 crossings over 441 samples give 10 * 22050 / 441 = 500 Hz.
  // Fewer than two span no period and give 0.
  return crossings > 1
             ? (crossings - 1) * static_cast<double>(kRate) / static_cast<double>(last - first)
             : 0;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PulseServer::Get().Up())
      GTEST_SKIP() << "no sound server: " << PulseServer::Get().WhyNot().toStdString();
  }
  PulseServer& Server() { return PulseServer::Get(); }
  TempDir files, runtime;
  // Built from `runtime`, so it must stay declared after it.
  QtHost host{"", QString::fromStdString(runtime / "wrenmail.lock")};
};

TEST_F(SoundTest, APlayedSoundReachesTheSink) {
  WriteFile(files / "tone.wav", Tone(500, 0.6));
  std::vector<std::int16_t> got =
      Server().Record([&] { EXPECT_TRUE(host.PlayWave(files / "tone.wav")); }, 3000);
  ASSERT_GT(got.size(), static_cast<std::size_t>(kRate));
  // With 0.6 seconds of tone in 4 seconds of recording the value would be about 2460, well over
  // the limit.
  EXPECT_GT(Rms(got), 1500) << "the tone's samples arrived";
  EXPECT_NEAR(Pitch(got), 500, 25) << "at their pitch";
}

// The loud part of a recording, from its first to its last sample above the noise.
std::vector<std::int16_t> Loud(const std::vector<std::int16_t>& s) {
  auto loud = [](std::int16_t v) { return std::abs(v) > 1000; };
  auto first = std::find_if(s.begin(), s.end(), loud);
  // base() of the reverse search points just past the last loud sample. With none, `first` is the
  // end and `last` the beginning, so the result is empty.
  auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
  return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>();
}

TEST_F(SoundTest, ANewSoundReplacesTheOneStillPlaying) {
  WriteFile(files / "long.wav", Tone(300, 3));
  WriteFile(files / "next.wav", Tone(900, 0.8));
  std::vector<std::int16_t> got = Server().Record(
      [&] {
        ASSERT_TRUE(host.PlayWave(files / "long.wav"));
        // The first sound must have its stream and play for a while, or there would be nothing to
        // replace.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server().Streams() == 1; }, 3000));
        QTest::qWait(400);
        ASSERT_TRUE(host.PlayWave(files / "next.wav"));
        QTest::qWait(300);
        EXPECT_EQ(Server().Streams(), 1) << "the replaced sound's stream is closed";
      },
      3000);
  std::vector<std::int16_t> loud = Loud(got);
  ASSERT_GT(loud.size(), static_cast<std::size_t>(kRate / 2));
  // The new sound alone ends it, not mixed with the first. (What the first had sent to the
  // sink and the sink had not yet played goes with its stream.)
  EXPECT_NEAR(Pitch({loud.end() - kRate / 4, loud.end()}), 900, 45);
  // Played to its end, the first sound alone would be loud for 3 seconds, 66150 samples; the limit
  // is 44100.
  EXPECT_LT(loud.size(), static_cast<std::size_t>(kRate * 2)) << "the first did not play on";
  host.CloseWave();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Server().Streams() == 0; }, 3000));
}

TEST_F(SoundTest, BadFilesAreSilence) {
  std::string tone = Tone(500, 0.5);
  WriteFile(files / "empty.wav", "");
  // Thirty bytes end in the middle of the format chunk, before the data chunk begins.
  WriteFile(files / "header-cut.wav", tone.substr(0, 30));
  WriteFile(files / "text.wav", "This is no sound at all, only words.\r\n");
  std::string garbage(20000, '\0');
  // A fixed pattern, the same on every run, that does not start with "RIFF".
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
  WriteFile(files / "garbage.wav", garbage);
  std::vector<std::int16_t> got = Server().Record(
      [&] {
        EXPECT_FALSE(host.PlayWave(files / "missing.wav"));
        // The results for these files are left open; only the silence is checked.
        for (const char* name : {"empty.wav", "header-cut.wav", "text.wav", "garbage.wav"}) {
          host.PlayWave(files / name);
          QTest::qWait(200);
        }
      },
      3000);
  // Without this check an empty recording, whose Rms is 0, would pass as silence.
  ASSERT_GT(got.size(), static_cast<std::size_t>(kRate)) << "the recording ran";
  EXPECT_LT(Rms(got), 50) << "nothing was heard";
  host.CloseWave();
}

}  // namespace
}  // namespace wm::qt
