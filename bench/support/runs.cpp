/*
 * Runs outside commands, makes scratch files and zips, and collects benchmark times for later
 * ratios. Commands run either straight from this process or through Spawner, a forked helper that
 * takes requests over one pipe and answers over another with success and peak memory.
 * RatioReporter stores times while the runs are reported, so Time has values only after the
 * benchmarks have run.
 */
#include "runs.h"

#include <archive.h>
#include <archive_entry.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/dos/dos.h"

extern char** environ;

namespace wm::bench {

namespace fsys = std::filesystem;

namespace {

// A pipe may hand over fewer bytes than asked for, hence the loop. End of file counts as failure
// too, and that is how Serve learns that the parent has closed its end.
bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string MakeTempDir(const std::string& prefix) {
  // mkdtemp replaces the six X in place, so the pattern itself becomes the name of the new folder.
  std::string pattern = (fsys::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void WriteFile(const fsys::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Goes from the folder of the running program to its sibling lib/wrenmail. An empty string means
// that the command isn't there.
std::string BuiltCommand(const std::string& name) {
  std::error_code ec;
  const fsys::path self = fsys::read_symlink("/proc/self/exe", ec);
  const fsys::path command = self.parent_path().parent_path() / "lib" / "wrenmail" / name;
  return !ec && fsys::exists(command) ? command.string() : std::string();
}

// Needs at least the program's name in args. Returns the exit code, or -1 if the command couldn't
// be started or was ended by a signal.
int RunCommand(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the call; the null after them ends
  // the list.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Spawner::Spawner() {
  int request[2];
  int reply[2];
  if (pipe(request) != 0 || pipe(reply) != 0) std::abort();
  helper_ = fork();
  if (helper_ == 0) {
    // The helper must drop its copy of the writing end, or it would never see end of file when the
    // parent closes to_.
    close(request[1]);
    close(reply[0]);
    Serve(request[0], reply[1]);
    // _exit leaves without the parent's exit handlers and without writing out its copied stdio
    // buffers a second time.
    _exit(0);
  }
  close(request[0]);
  close(reply[1]);
  to_ = request[1];
  from_ = reply[0];
}

Spawner::~Spawner() {
  // Closing comes before waiting: the helper ends only at the end of its input, so the other order
  // would wait forever.
  close(to_);
  close(from_);
  waitpid(helper_, nullptr, 0);
}

// A request is a 32-bit size and then the arguments, each ended by a zero byte: "zip", "-q" makes
// 7 bytes. Arguments can't contain a zero themselves. False means a broken pipe or a failed
// command; peakKb is set in the second case but left alone in the first.
bool Spawner::Run(const std::vector<std::string>& args, long* peakKb) {
  std::string message;
  for (const auto& a : args) message += a + '\0';
  const auto size = static_cast<uint32_t>(message.size());
  long answer[2] = {0, 0};
  if (!WriteAll(to_, &size, sizeof size) || !WriteAll(to_, message.data(), size) ||
      !ReadAll(from_, answer, sizeof answer)) {
    return false;
  }
  if (peakKb != nullptr) *peakKb = answer[1];
  return answer[0] != 0;
}

void Spawner::Serve(int in, int out) {
  for (uint32_t size = 0; ReadAll(in, &size, sizeof size);) {
    std::string message(size, '\0');
    if (!ReadAll(in, message.data(), size)) return;
    std::vector<char*> argv;
    // Each step goes past the next zero: for the 7 bytes of "zip", "-q" it visits 0 and 4 and
    // stops at 7. The last argument needs its zero too, since a failed find plus 1 would start
    // again at 0.
    for (size_t at = 0; at < message.size(); at = message.find('\0', at) + 1) {
      argv.push_back(&message[at]);
    }
    argv.push_back(nullptr);
    long answer[2] = {0, 0};
    pid_t pid = 0;
    // If the start fails, the answer stays 0, 0 and is still sent, because Run is waiting for it.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      rusage usage{};
      // wait4 reports the usage of this one child, where getrusage would give the largest of all
      // children so far.
      wait4(pid, &status, 0, &usage);
      answer[0] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      answer[1] = usage.ru_maxrss;
    }
    if (!WriteAll(out, answer, sizeof answer)) return;
  }
}

// With -j zip stores bare file names without folders, as ZipWithLibarchive does, so both name
// their entries alike.
std::vector<std::string> ZipCommand(const fsys::path& zip, const std::vector<fsys::path>& files) {
  std::vector<std::string> args = {"zip", "-q", "-j", zip.string()};
  for (const fsys::path& f : files) args.push_back(f.string());
  return args;
}

bool ZipWithLibarchive(const fsys::path& zip, const std::vector<fsys::path>& files) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  bool ok = archive_write_open_filename(a, zip.c_str()) == ARCHIVE_OK;
  for (const fsys::path& f : files) {
    if (!ok) break;
    std::ifstream in(f, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, f.filename().c_str());
    // The size has to be known before the header is written, so the file is read whole first.
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    ok = archive_write_header(a, e) == ARCHIVE_OK &&
         archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
    archive_entry_free(e);
  }
  // The close stands before ok so that it runs even after a failure; it also writes the zip's
  // directory, so its own result counts.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

RatioReporter::RatioReporter(Options options)
    : ConsoleReporter(options.tabularWhenPiped && !isatty(STDOUT_FILENO) ? OO_Tabular
                                                                         : OO_Defaults),
      options_(options) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    // With singleRuns plain iterations count as well as medians. A later run under the same name
    // replaces the earlier time.
    if ((options_.singleRuns && run.run_type == Run::RT_Iteration) ||
        run.aggregate_name == "median") {
      // The function's name is used without the "_median" ending, so Time finds it by the plain
      // name, or by "name/args" when withArgs is set.
      std::string name = run.run_name.function_name;
      if (options_.withArgs) name += "/" + run.run_name.args;
      times_[name] = run.GetAdjustedRealTime();
      Keep(run, name);
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

// 0 stands for a benchmark that was filtered out or failed, so check for it before dividing.
double RatioReporter::Time(const std::string& name) const {
  const auto it = times_.find(name);
  return it == times_.end() ? 0.0 : it->second;
}

bool Initialize(int argc, char** argv, const std::vector<std::string>& defaults) {
  // Kept for the run: the library may hold on to the arguments.
  static std::vector<std::string> kept;
  static std::vector<char*> args;
  kept = defaults;
  args.assign(argv, argv + argc);
  // The defaults go in right after the program's name and ahead of the user's arguments, so a flag
  // given by the user is read later and wins.
  for (std::size_t i = 0; i < kept.size(); ++i) args.insert(args.begin() + 1 + i, kept[i].data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

void ReadWriteCopy(benchmark::State& state, const std::string& dir, const std::string& path,
                   std::uint64_t bytes, bool sync) {
  dos::FileSystem fs(dir);
  const std::string copy = dir + "/COPY.DAT";
  std::vector<char> buffer(std::size_t{1} << 20);
  for (auto _ : state) {
    dos::File in = fs.Open(path);
    dos::File out = fs.Create(copy);
    while (std::size_t got = in.Read(buffer.data(), buffer.size())) out.Write(buffer.data(), got);
    // The sync lies inside the timed part, so its cost counts; the removal below does not, and
    // lets each pass create the copy anew.
    if (sync) out.Sync();
    out.Close();
    in.Close();
    state.PauseTiming();
    fsys::remove(copy);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace wm::bench
