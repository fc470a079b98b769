// Recording to ".dat" files and playing them back: the file layout, the round trip on the
// test clock (every record once, in order), the playback controls, attitude resets, crashed
// recordings, and damaged files and names that must end cleanly.
#include "records/Attitude_Data.h"
#include "records/Heading_Data.h"
#include "recording/LogFileForwarder.h"
#include "recording/LogFileSensor.h"
#include "recording/SensorLogFile.h"
#include "SensorManagerTestSupport.h"
#include "SensorTestSupport.h"
#include "PipeInPlace.h"
#include "SocketLayer.h"
#include "TempFolder.h"
#include "Timing.h"
#include "simulators/XPlaneSensor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using T = ISensorData::Type;

// Reads through the stream buffer, so no byte is skipped or translated. A file that cannot be
// opened gives an empty string, not an error, so callers check the size before they look at
// offsets.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the four bytes instead of casting the pointer, because `at` need not be aligned. The
// value comes out in the byte order of the machine, and nothing checks that `at + 4` lies within
// `bytes`; callers must make sure of it.
uint32_t u32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// A manager whose log lines are kept.
struct Playback {
  // env() runs while the struct is still being constructed. That works because it only stores
  // `this` in the log callback and `lines` is constructed before `manager`.
  Playback() : manager(env()) {}
  SensorManager::Environment env() {
    SensorManager::Environment e;
    // The callback holds `this`, so a Playback must stay where it was created; a copy would go on
    // logging into the first one.
    e.log = [this](const std::string& line) { lines.push_back(line); };
    return e;
  }
  // Must stay above `manager`: members are destroyed in reverse order, so a line logged while the
  // manager is constructed or destroyed still finds a live vector.
  std::vector<std::string> lines;
  SensorManager manager;
};

// One heading source that renews its record every frame, with an attitude reset at `resetAt`.
struct Recording {
  // Must be declared before the two pointers below, whose initialisers call set() on it.
  FakeSensor source{"src", {T::ATTITUDE_DATA, T::HEADING_DATA}, nullptr};
  Heading_Data* heading = source.set(std::make_unique<Heading_Data>(0.0, 0));
  Attitude_Data* attitude = source.set(std::make_unique<Attitude_Data>());

  // `frames` heading records `spacingMs` apart; an attitude record only with the reset.
  void record(const std::string& path, int frames, double spacingMs, int resetAt = -1) {
    source.hasNewData = true;
    // Set before the forwarder is built, because its constructor already writes the current
    // heading as record 0. Starting from 0 also lets one Recording make several files.
    heading->heading = 0;
    // Mode 1 from the start is used only for `resetAt == 0`, as the loop below begins at frame 1
    // and would never reach it.
    attitude->resetMode = frames > 0 && resetAt == 0 ? 1 : 0;
    // The map holds the heading alone, so forward(&source) writes no attitude. When `f` goes out
    // of scope the index is appended and the file is complete.
    LogFileForwarder f(path, {{T::HEADING_DATA, &source}});
    // Starts at 1 since record 0 exists already: `frames` = 40 gives headings 0 to 39.
    for (int i = 1; i < frames; ++i) {
      // The spacing must be above the 20 ms write period, or frames would be held back and the
      // record count would no longer equal `frames`.
      advanceTestClock(spacingMs / 1000.0);
      heading->heading = i;
      f.forward(&source);
      if (i == resetAt) {
        attitude->resetMode = Attitude_Data::RESET_TO_UNIT_MATRICES;
        // Passes the type and record directly, past the map. The clock has not moved since the
        // heading was forwarded, so both records share one time and are played as one group.
        f.forward(T::ATTITUDE_DATA, attitude);
      }
    }
  }
};

// Steps the test clock and collects the headings published.
std::vector<int> play(LogFileSensor& s, int steps, double stepMs) {
  // Collects at most one heading per step. If several records fall into one update, the last one
  // read is what getData() returns, and only that is collected.
  std::vector<int> got;
  for (int i = 0; i < steps; ++i) {
    // Both checks are needed: Update() may report news of another type while the heading is merely
    // still available from before.
    if (s.Update() && s.lastTimeUpdated(T::HEADING_DATA))
      got.push_back(int(static_cast<Heading_Data*>(s.getData(T::HEADING_DATA))->heading));
    // Advances after the update, so the first step sees the starting moment and record 0. With 30
    // steps of 20 ms the last update is at 580 ms, though the clock ends at 600 ms.
    advanceTestClock(stepMs / 1000.0);
  }
  return got;
}

}  // namespace

// Pins the layout byte by byte: a header of 96 bytes, the records, then an index whose offset is
// stored in the header at byte 4.
TEST(SensorLogFile, RecordingLayoutAndIndex) {
  TempFolder dir;
  setTestClock(100.0);
  FakeSensor s("s", {T::HEADING_DATA}, nullptr);
  s.set(std::make_unique<Heading_Data>(90.0, 1000));
  s.hasNewData = true;
  const std::string path = dir / "a.dat";
  {
    // Construction writes the first record at relative time 0; the end of this block destroys the
    // forwarder and so completes the file before it is read.
    LogFileForwarder f(path, {{T::HEADING_DATA, &s}});
    // Exactly 20 ms is still too early: a record is written only when more than the period has
    // passed since the last write.
    advanceTestClock(0.020);
    f.forward(&s);  // 20 ms: not written
    advanceTestClock(0.001);
    f.forward(&s);  // 21 ms: written
    FakeSensor stranger("x", {T::HEADING_DATA}, nullptr);
    stranger.hasNewData = true;
    f.forward(&stranger);  // not in the map: nothing
  }
  const std::string b = fileBytes(path);
  // The header is 12 + 21 * 4 = 96 bytes, a heading record 12 bytes of prefix and 12 of payload.
  // The index has a count, 8 bytes per record and a reset count, 168 bytes in all. ASSERT, because
  // the reads below rely on this size.
  ASSERT_EQ(b.size(), 96u + 2 * 24 + 4 + 2 * 8 + 4);
  // The format version, which playback compares; another value is refused in
  // DamagedFilesEndCleanly.
  EXPECT_EQ(u32At(b, 0), 1u);
  EXPECT_EQ(u32At(b, 4), 96u + 48);  // the index offset
  // The number of type ids that follow from byte 12, four bytes each. The last of the 21 is
  // therefore at 12 + 20 * 4 = 92.
  EXPECT_EQ(u32At(b, 8), 21u);
  EXPECT_EQ(u32At(b, 12 + 20 * 4), 20u);
  // A record begins with its time; the type follows at +4 and the payload length at +8.
  EXPECT_EQ(u32At(b, 96 + 4), 2u);  // heading
  EXPECT_EQ(u32At(b, 96 + 8), 12u);
  EXPECT_EQ(u32At(b, 144), 2u);       // record count
  EXPECT_EQ(u32At(b, 148), 0u);       // relative time of record 0
  // Index entries are a time and a file offset, so entry 1 starts at 148 + 8 = 156 and its offset
  // is at 160.
  EXPECT_EQ(u32At(b, 156), 21u);      // record 1: 21 ms later
  EXPECT_EQ(u32At(b, 160), 120u);     // at offset 96 + 24
  EXPECT_EQ(u32At(b, 164), 0u);       // no resets

  // An index is never appended twice; an empty recording has an empty index at 96.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(calculateLogIndex(path));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Index already calculated.\n");
  EXPECT_EQ(fileBytes(path), b);
  { LogFileForwarder empty(dir / "e.dat", {}); }
  const std::string e = fileBytes(dir / "e.dat");
  // 96 bytes of header, then a record count and a reset count, both zero: 96 + 4 + 4 = 104.
  ASSERT_EQ(e.size(), 104u);
  EXPECT_EQ(u32At(e, 4), 96u);
  EXPECT_EQ(u32At(e, 96), 0u);
  EXPECT_EQ(u32At(e, 100), 0u);
  clearTestClock();
}

TEST(SensorLogFile, RoundTripPublishesEveryRecordOnceInOrder) {
  TempFolder dir;
  setTestClock(1000.0);
  Recording rec;
  // Records at 0, 50, ... 1950 ms. The 50 ms are not a multiple of the 20 ms playback step, so
  // most records fall between two updates.
  rec.record(dir / "r.dat", 40, 50.0);
  Playback p;
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::GOOD);
  EXPECT_EQ(s.getRecordCount(), 40);
  std::vector<int> expected;
  for (int i = 0; i < 40; ++i) expected.push_back(i);
  // With looping on, the 2400 ms played below would pass the end at 1950 ms and deliver the first
  // records a second time.
  p.manager.setPlaybackLoop(false);
  const std::vector<int> got = play(s, 120, 20.0);  // steps of 20 ms, records 50 ms apart
  EXPECT_EQ(testing::PrintToString(got), testing::PrintToString(expected));
  EXPECT_EQ(s.getPlayTime(), 39u * 50);     // loop off: stays at the end
  EXPECT_FLOAT_EQ(s.getPlayPosition(), 1.0f);
  // No log line means that the player found nothing to complain about in the file.
  EXPECT_TRUE(p.lines.empty());
  clearTestClock();
}

// A record renewed in a frame between two writes is written with the next one, also when the
// sensor has nothing new by then: frames 8 ms apart against the 20 ms period.
TEST(SensorLogFile, ARecordBetweenTwoWritesIsNotLost) {
  TempFolder dir;
  setTestClock(1000.0);
  FakeSensor source("src", {T::HEADING_DATA}, nullptr);
  Heading_Data* heading = source.set(std::make_unique<Heading_Data>(0.0, 0));
  {
    // Set before the forwarder is built, so that heading 0 is written at once as the record at 0
    // ms.
    source.hasNewData = true;
    LogFileForwarder f(dir / "r.dat", {{T::HEADING_DATA, &source}});
    // Frames fall at 8, 16, 24, 32, 40 and 48 ms. Heading 1 comes at 8 ms and is written at 24 ms,
    // the first frame more than 20 ms after the write at 0. Heading 4 comes at 32 ms and is
    // written at 48 ms, since 40 is only 16 ms after 24.
    for (int i = 1; i <= 6; ++i) {
      advanceTestClock(0.008);
      source.hasNewData = i == 1 || i == 4;  // both inside a period after a write
      // Without news the record keeps its value, so the delayed write still finds heading 1 at 24
      // ms and heading 4 at 48 ms.
      heading->heading = source.hasNewData ? i : heading->heading;
      if (source.hasNewData)
        f.forward(&source);
      else
        f.forwardUnchanged(&source);
    }
  }
  Playback p;
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::GOOD);
  p.manager.setPlaybackLoop(false);
  // 40 steps of 5 ms cover 200 ms, well past the last record. A lost heading or one written twice
  // would both change this list.
  EXPECT_EQ(testing::PrintToString(play(s, 40, 5.0)), testing::PrintToString(std::vector<int>{0, 1, 4}));
  clearTestClock();
}

// Paused or stopped, playback keeps what it showed, also a kind the first group lacks (the
// attitude comes only with record 10), however long it stands. At the end of a recording that
// does not loop nothing is renewed: its values go 5 s after the last record was read.
TEST(SensorLogFile, PauseAndStopKeepWhatWasShownAndTheEndLetsItGo) {
  TempFolder dir;
  setTestClock(1000.0);
  Recording rec;
  rec.record(dir / "r.dat", 20, 50.0, 10);  // headings 0 .. 19, 50 ms apart
  Playback p;
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::GOOD);
  p.manager.setPlaybackLoop(false);
  const auto shown = [&](T type) { return s.getData(type) != nullptr; };
  // The attitude was recorded at 10 * 50 = 500 ms, so it has been read when this returns.
  play(s, 30, 20.0);  // to 580 ms, past the attitude
  ASSERT_TRUE(shown(T::HEADING_DATA) && shown(T::ATTITUDE_DATA));
  for (const auto state : {SensorManager::PLAYBACK_PAUSED, SensorManager::PLAYBACK_STOPPED}) {
    p.manager.setPlaybackState(state);
    // Ten seconds, twice the 5 s after which a value that is not renewed would go.
    play(s, 10, 1000.0);
    EXPECT_TRUE(shown(T::HEADING_DATA)) << state;
    EXPECT_TRUE(shown(T::ATTITUDE_DATA)) << state;
    // No update runs between this and the next state, so playing is never seen by the player until
    // the loop is left. After the second pass it starts playback from 0 ms for the part below.
    p.manager.setPlaybackState(SensorManager::PLAYBACK_PLAYING);
  }
  EXPECT_EQ(s.getPlayTime(), 0u) << "stopped at the start";

  double lastRead = 0.0;
  // 60 steps of 20 ms make 1200 ms, beyond the last record at 950 ms. `lastRead` ends as the clock
  // time of the update that read that record, not as its recorded time.
  for (int i = 0; i < 60; ++i) {
    if (s.Update() && s.lastTimeUpdated(T::HEADING_DATA)) lastRead = getSecs();
    advanceTestClock(0.020);
  }
  ASSERT_EQ(s.getPlayTime(), 19u * 50);
  // Set from `lastRead`, not advanced by a step, so that the two checks stand 0.1 s on either side
  // of the 5 s limit.
  setTestClock(lastRead + 4.9);
  s.Update();
  EXPECT_TRUE(shown(T::HEADING_DATA)) << "4.9 s after the last record";
  setTestClock(lastRead + 5.1);
  s.Update();
  EXPECT_FALSE(shown(T::HEADING_DATA)) << "5.1 s after the last record";
  EXPECT_FALSE(shown(T::ATTITUDE_DATA));
  clearTestClock();
}

TEST(SensorLogFile, PlaybackControls) {
  TempFolder dir;
  setTestClock(1000.0);
  Recording rec;
  rec.record(dir / "r.dat", 101, 100.0);  // 0 .. 10000 ms
  Playback p;
  // The level given here is what getWarning() reports for the played data, so a recording can be
  // marked as doubtful.
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::MAYBE_WRONG);
  EXPECT_EQ(s.getWarning(T::HEADING_DATA), ISensor::MAYBE_WRONG);
  EXPECT_EQ(s.getCalibLabelOverride(), std::wstring(L"Playback"));
  s.Update();  // reports the first record

  // The play time advances by clock time multiplied by speed: 1 s at 2.0 gives 2000 ms, then 1 s
  // at 0.1 adds 100 ms.
  p.manager.setPlaybackSpeed(2.0f);
  advanceTestClock(1.0);
  s.Update();
  EXPECT_EQ(s.getPlayTime(), 2000u);
  p.manager.setPlaybackSpeed(0.1f);
  advanceTestClock(1.0);
  s.Update();
  EXPECT_EQ(s.getPlayTime(), 2100u);

  p.manager.setPlaybackState(SensorManager::PLAYBACK_PAUSED);
  for (int i = 0; i < 10; ++i) {  // data stays available while paused
    advanceTestClock(1.0);
    s.Update();
  }
  EXPECT_EQ(s.getPlayTime(), 2100u);
  EXPECT_NE(s.getData(T::HEADING_DATA), nullptr);
  p.manager.setPlaybackState(SensorManager::PLAYBACK_STOPPED);
  s.Update();
  EXPECT_EQ(s.getPlayTime(), 0u);

  // Loop on: 5 ms past the end becomes 5 ms, and attitude consumers are told to start anew.
  p.manager.setPlaybackState(SensorManager::PLAYBACK_PLAYING);
  p.manager.setPlaybackSpeed(1.0f);
  // 0.95 of 10000 ms is 9500 ms. The 505 ms that follow lead to 10005 ms, which wraps to 5 ms.
  s.setPlayPosition(0.95f);
  s.Update();
  advanceTestClock(0.505);
  s.Update();
  EXPECT_EQ(s.getPlayTime(), 5u);
  EXPECT_EQ(static_cast<Heading_Data*>(s.getData(T::HEADING_DATA))->heading, 0.0);
  EXPECT_EQ(s.getData(T::ATTITUDE_DATA), nullptr);  // no attitude in this recording

  s.setPlayPosition(0.5f);
  // A seek changes the play time at once, before any update. A position below 0 is clamped to the
  // start, as the next call shows.
  EXPECT_EQ(s.getPlayTime(), 5000u);
  s.setPlayPosition(-3.0f);
  EXPECT_EQ(s.getPlayTime(), 0u);
  clearTestClock();
}

TEST(SensorLogFile, AJumpIsToldAndLeavesNoValueOfTheTimeBeforeIt) {
  TempFolder dir;
  setTestClock(1000.0);
  Recording rec;
  rec.record(dir / "r.dat", 101, 100.0);  // headings 0 .. 100, 100 ms apart
  Playback p;
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::GOOD);
  s.Update();
  const auto heading = [&] {
    const auto* h = static_cast<Heading_Data*>(s.getData(T::HEADING_DATA));
    // -1 stands for no record, which no recorded heading (0 to 100) can be mistaken for.
    return h ? int(h->heading) : -1;
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    // The running total since the manager was made, not the jumps of this step alone.
    uint32_t jumps;
    int before, after;  // the heading before and after the next update; -1: none
  };
  // The steps build on each other, so their order matters. A seek drops the values at once (-1),
  // while looping and stopping leave the old heading until the update. A time halfway between two
  // records shows the later one: 9950 ms gives heading 100, and 9950 + 100 wraps to 50 ms, which
  // gives heading 1.
  const Step steps[] = {
      {"a seek", [&] { s.setPlayPosition(0.5f); }, 1, -1, 50},
      {"a seek to where it is", [&] { s.setPlayPosition(0.5f); }, 2, -1, 50},
      {"playing on", [] { advanceTestClock(0.1); }, 2, 50, 51},
      {"near the end", [&] { s.setPlayPosition(0.995f); }, 3, -1, 100},
      {"looping back to the start (50 ms)", [] { advanceTestClock(0.1); }, 4, 100, 1},
      {"paused", [&] { p.manager.setPlaybackState(SensorManager::PLAYBACK_PAUSED); }, 4, 1, 1},
      {"paused on", [] { advanceTestClock(1.0); }, 4, 1, 1},
      {"a seek while paused", [&] { s.setPlayPosition(0.2f); }, 5, -1, 20},
      {"stopped", [&] { p.manager.setPlaybackState(SensorManager::PLAYBACK_STOPPED); }, 6, 20, 0},
      {"stopped on", [] { advanceTestClock(1.0); }, 6, 0, 0},
  };
  for (const Step& step : steps) {
    step.act();
    // Checked between the action and the update, the moment in which a stale value could still be
    // read.
    EXPECT_EQ(heading(), step.before) << step.what;
    s.Update();
    EXPECT_EQ(p.manager.getDataJumps(), step.jumps) << step.what;
    EXPECT_EQ(heading(), step.after) << step.what;
  }
  clearTestClock();
}

TEST(SensorLogFile, SeekOverAnAttitudeResetLandsOnIt) {
  TempFolder dir;
  setTestClock(1000.0);
  Recording rec;
  // Frame 30 at 100 ms spacing puts the attitude reset at 3000 ms, between the start and the seek
  // target of 9000 ms.
  rec.record(dir / "r.dat", 101, 100.0, 30);
  Playback p;
  LogFileSensor s(&p.manager, dir / "r.dat", ISensor::GOOD);
  s.Update();
  s.setPlayPosition(0.9f);
  // The update after the seek delivers the reset instead of skipping it; consumers of the attitude
  // would otherwise go on from a state the recording had already given up.
  ASSERT_TRUE(s.Update());
  EXPECT_TRUE(s.lastTimeUpdated(T::ATTITUDE_DATA));
  EXPECT_EQ(static_cast<Attitude_Data*>(s.getData(T::ATTITUDE_DATA))->resetMode, 1);
  EXPECT_EQ(s.getPlayTime(), 3000u);  // the reset's time, not the target's
  clearTestClock();
}

TEST(SensorLogFile, CrashedRecordingGetsItsIndexAtFirstPlayback) {
  TempFolder dir;
  const std::string path = dir / "c.dat";
  {
    std::ofstream out(path, std::ios::binary);
    // The header alone, with no forwarder to finish the file, leaves a recording that still lacks
    // its index.
    writeSensorLogHeader(out);
    Heading_Data h(1.0, 0);
    int n = 0;
    for (int i = 0; i < 3; ++i) {
      h.heading = i;
      const uint8_t* bytes = h.serialize(&n);
      // Times in the file may begin anywhere; here they are 5000, 5100 and 5200 ms.
      writeSensorLogRecord(out, uint32_t(5000 + 100 * i), T::HEADING_DATA, bytes, n);
    }
    // The length is passed because the bytes contain zeros. Six bytes are less than the 12-byte
    // record prefix, so the remainder cannot be counted as a record.
    out.write("\x10\x27\x00\x00\x02\x00", 6);  // a record cut off by the crash
  }
  setTestClock(10.0);
  Playback p;
  {
    // The first player builds the index while opening the file. The block destroys it before the
    // file is read and opened again.
    LogFileSensor s(&p.manager, path, ISensor::GOOD);
    EXPECT_EQ(s.getRecordCount(), 3);
  }
  // The index follows the cut-off bytes, which stay in place: 96 + 72 + 6 = 174.
  EXPECT_EQ(u32At(fileBytes(path), 4), 96u + 3 * 24 + 6);
  testing::internal::CaptureStdout();
  // The second opening must use the stored index. Another attempt to build one would print the
  // "Index already" message looked for below.
  LogFileSensor again(&p.manager, path, ISensor::GOOD);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Index already"), std::string::npos);
  EXPECT_EQ(again.getRecordCount(), 3);
  EXPECT_TRUE(p.lines.empty());
  clearTestClock();
}

TEST(SensorLogFile, APipeInTheRecordingsPlaceIsRefusedWithoutWaiting) {
  TempFolder dir;
  // Opening a pipe for reading normally blocks until a writer appears, which would hang the
  // program on such a file.
  PipeInPlace pipe(dir / "p.dat");
  Playback p;
  // Both results start at values the checks below reject, so an action that never ran cannot pass.
  bool indexed = true;
  int records = -1;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(pipe.returnsWithoutWaiting([&] { indexed = calculateLogIndex(pipe.path()); }));
  EXPECT_TRUE(pipe.returnsWithoutWaiting([&] {
    LogFileSensor s(&p.manager, pipe.path(), ISensor::GOOD);
    records = s.getRecordCount();
  }));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(indexed);
  EXPECT_EQ(records, 0);
}

TEST(SensorLogFile, DamagedFilesEndCleanly) {
  TempFolder dir;
  setTestClock(10.0);
  Recording rec;
  // Five records of 24 bytes from byte 96, so the index begins at 216.
  rec.record(dir / "good.dat", 5, 100.0);
  const std::string good = fileBytes(dir / "good.dat");
  const uint32_t indexAt = u32At(good, 4);
  // Returns a copy of the good file with four bytes replaced. `at + 4` must lie within the file.
  auto patched = [&](size_t at, uint32_t value) {
    std::string b = good;
    std::memcpy(&b[at], &value, 4);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one field and keeps the others valid. Record 1 starts at 96 + 24, with its
  // type at +4 and its length at +8. The reset count is at `indexAt` + 4 + 5 * 8; set to 1, it
  // makes the four appended bytes a reset number far beyond the 5 records.
  const Case cases[] = {
      {"empty", ""},
      {"version 2", patched(0, 2)},
      {"type id 25", patched(12 + 4, 25)},
      {"type count huge", patched(8, 0x7FFFFFFF)},
      {"index offset past the end", patched(4, uint32_t(good.size()))},
      {"record count huge", patched(indexAt, 0x20000000)},
      {"record offset in the index", patched(indexAt + 8, indexAt)},
      {"reset number past the records", patched(indexAt + 4 + 5 * 8, 1) + std::string(4, '\x09')},
      {"record length", patched(96 + 24 + 8, uint32_t(INT_MAX))},
      {"record length negative", patched(96 + 24 + 8, uint32_t(-15))},
      {"record type", patched(96 + 24 + 4, 99)},
      {"cut in the middle", good.substr(0, 120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "bad.dat";
    {
      // The temporary stream is closed at the end of the statement, so all bytes are on disk
      // before the player opens the path.
      std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    }
    // A new manager per case keeps log lines of an earlier case from satisfying the check.
    Playback p;
    LogFileSensor s(&p.manager, path, ISensor::GOOD);
    // 30 steps of 50 ms make 1500 ms against a recording of 400 ms, so damage in later records and
    // the way back to the start are reached as well.
    for (int i = 0; i < 30; ++i) {
      s.Update();
      advanceTestClock(0.05);
    }
    s.setPlayPosition(0.7f);
    s.Update();
    EXPECT_FALSE(p.lines.empty());
    // EXPECT goes on after a failure, and back() on an empty vector is undefined.
    if (!p.lines.empty()) {
      // rfind() with position 0 can match only at the start, so this tests for the prefix.
      EXPECT_EQ(p.lines.back().rfind("LogFile: ", 0), 0u);
    }
  }
  clearTestClock();
}

TEST(SensorLogFile, RecordingOfOneInstantPlaysItsGroupOnce) {
  TempFolder dir;
  setTestClock(10.0);
  {
    std::ofstream out(dir / "one.dat", std::ios::binary);
    writeSensorLogHeader(out);
    Heading_Data h(0.0, 0);
    int n = 0;
    for (int i = 0; i < 4; ++i) {  // every record at the same millisecond
      h.heading = i;
      const uint8_t* bytes = h.serialize(&n);
      // The same time for all four records gives a recording of zero length, for which a position
      // cannot be computed by dividing by the length.
      writeSensorLogRecord(out, 777, T::HEADING_DATA, bytes, n);
    }
  }
  Playback p;
  LogFileSensor s(&p.manager, dir / "one.dat", ISensor::GOOD);
  // The four records are read in one update and the last heading, 3, remains. Looping is still on,
  // yet the group is not delivered again.
  EXPECT_EQ(play(s, 10, 20.0), std::vector<int>{3});  // the whole group, then nothing
  s.setPlayPosition(0.5f);
  EXPECT_FLOAT_EQ(s.getPlayPosition(), 0.0f);
  s.Update();
  EXPECT_EQ(p.manager.getDataJumps(), 0u) << "nowhere to jump to";
  ASSERT_NE(s.getData(T::HEADING_DATA), nullptr) << "the one group stays";
  clearTestClock();
}

TEST(SensorLogFile, NamesAndSettings) {
  // Works on bytes: the space and the slash become one underscore each, and the two-byte UTF-8
  // letter becomes two.
  EXPECT_EQ(LogFileForwarderFactory::cleanName("a b/\xC3\xBC-_Z9"), "a_b___-_Z9");
  TempFolder dir;
  // Names are appended directly, so the folder needs its final slash.
  const std::string folder = dir.path() + "/";
  EXPECT_EQ(LogFileForwarderFactory::freePath(folder, "x"), folder + "x.dat");
  std::ofstream(folder + "x.dat") << "keep";
  EXPECT_EQ(LogFileForwarderFactory::freePath(folder, "x"), folder + "x-2.dat");

  struct NameCase {
    std::wstring typed;
    bool accepted;
  };
  // The dialog callback returns true in both cases, so it is the empty name alone that makes
  // setup() fail.
  for (const NameCase& c : {NameCase{L"", false}, NameCase{L"x", true}}) {
    Playback p;
    LogFileForwarderFactory f(&p.manager, folder, [&](const std::wstring&, std::wstring& name) {
      name = c.typed;
      return true;
    });
    EXPECT_EQ(f.setup(), c.accepted);
    if (c.accepted) {
      // x.dat has existed since the start of this test, so the typed "x" becomes x-2.dat.
      EXPECT_EQ(f.getFileName(), folder + "x-2.dat");  // never overwrites
    }
  }

  struct FileCase {
    const char* name;
    bool safe;
  };
  // The extension is compared without regard to case. Separators of both kinds are refused, so a
  // name from the settings cannot lead out of the folder, and ".dat" lacks a name before the
  // extension.
  const FileCase files[] = {{"a.dat", true},      {"A.DAT", true},   {"../a.dat", false},
                            {"sub/a.dat", false}, {"a\\b.dat", false}, {"a.txt", false},
                            {".dat", false},      {"", false}};
  for (const FileCase& c : files) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogFileSensorFactory::isSafeLogName(c.name), c.safe);
    Playback p;
    LogFileSensorFactory f(&p.manager, folder, nullptr, nullptr);
    IniFile ini = iniOf(std::string("[S1]\nfileName=") + c.name + "\nlevel=GOOD\n");
    testing::internal::CaptureStdout();
    f.loadSetupFromIni(&ini, "S1");
    testing::internal::GetCapturedStdout();
    // A refused name is dropped on loading. Create() still returns a sensor then, named "LogFile:
    // " with nothing after it.
    EXPECT_EQ(f.getFileName().empty(), !c.safe);
    EXPECT_EQ(f.Create()->getName(), "LogFile: " + f.getFileName());
  }
  EXPECT_TRUE(isLogFile("flight.Dat", false));
  // With the second argument true, even a name with the right extension is no log file.
  EXPECT_FALSE(isLogFile("flight.dat", true));
  EXPECT_FALSE(isLogFile("dat", false));
}

// A simulator session over loopback, recorded as the program records it and played back in
// steps shorter than the record spacing: every frame once, in order, byte for byte.
TEST(SensorLogFile, RecordedSimulatorSessionPlaysBackByteForByte) {
  TempFolder dir;
  setTestClock(500.0);
  ASocket* probe = CreateIpv4UDPSocket(false);
  // Port 0 lets the system choose a free port. The probe is closed again so that the simulator
  // sensor can bind the same number.
  BindSocket(probe, 0);
  const int port = GetSocketPort(probe);
  CloseSocket(probe);
  XPlaneSensor sim(nullptr, ISensor::GOOD, port);
  ASocket* sender = CreateIpv4UDPSocket(false);
  SetUDPSocketTarget(sender, "127.0.0.1", port);

  std::vector<std::string> recorded;
  {
    // Three types from one source: a single forward() writes a group of records with the same
    // time.
    LogFileForwarder recorder(dir / "sim.dat", {{T::GPS_DATA, &sim},
                                                {T::POSITION_DATA, &sim},
                                                {T::ALTITUDE_DATA, &sim}});
    for (int i = 0; i < 30; ++i) {
      // 50 ms is above the 20 ms write period, so no frame is held back.
      advanceTestClock(0.05);
      // The zero byte is added separately, as the string would end before one written inside the
      // literal. The packet has 5 + 4 + 32 = 41 bytes.
      std::string d = std::string("DATA") + '\0';
      const int32_t group = 20;
      // The first and third values change with `i`, so that a frame lost, repeated or out of order
      // shows in the comparison.
      const float v[8] = {47.0f + 0.001f * float(i), 8.5f, 1000.0f + float(i), 0, 0, 0, 0, 0};
      d.append(reinterpret_cast<const char*>(&group), 4);
      d.append(reinterpret_cast<const char*>(v), 32);
      hlp_send(sender, d.data(), int(d.size()));
      // ASSERT, because a frame that was not received would leave old data to be recorded and make
      // the later comparison meaningless.
      ASSERT_TRUE(sim.Update());
      recorder.forward(&sim);
      recorded.push_back(hexOf(payloadOf(*sim.getData(T::POSITION_DATA))));
    }
  }
  CloseSocket(sender);

  Playback p;
  p.manager.setPlaybackLoop(false);
  LogFileSensor player(&p.manager, dir / "sim.dat", ISensor::GOOD);
  std::vector<std::string> played;
  // 120 steps of 20 ms are 2400 ms, more than the 29 * 50 = 1450 ms between the first and last
  // frame.
  for (int i = 0; i < 120; ++i) {
    if (player.Update()) {
      EXPECT_TRUE(player.lastTimeUpdated(T::ALTITUDE_DATA));  // the frame's group together
      if (player.lastTimeUpdated(T::POSITION_DATA))
        played.push_back(hexOf(payloadOf(*player.getData(T::POSITION_DATA))));
    }
    advanceTestClock(0.02);
  }
  EXPECT_EQ(played, recorded);
  clearTestClock();
}
