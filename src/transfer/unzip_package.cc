#include "transfer/unzip_package.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "common/text.h"
#include "transfer/message_pump_hook.h"
#include "transfer/safe_path.h"

namespace installer {

namespace {

// Entries that write the same file go to one task, in archive order, so the
// last one wins as it would one after the other.
struct Task {
  std::u16string path;
  std::u16string folder;
  std::vector<size_t> entries;
};

struct Plan {
  std::vector<std::pair<size_t, std::u16string>> folder_entries;
  std::vector<Task> tasks;
};

// Creates each folder once, whichever worker needs it first.
class FolderMaker {
 public:
  explicit FolderMaker(FileSink& sink) : sink_(sink) {}
  bool Make(const std::u16string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (made_.count(folder))
      return true;
    if (!sink_.MakeFolders(folder))
      return false;
    made_.insert(folder);
    return true;
  }

 private:
  FileSink& sink_;
  std::mutex mutex_;
  std::set<std::u16string> made_;
};

// Windows compares names without regard to case; doing the same everywhere
// keeps the outcome the same on both systems.
std::u16string FoldCase(const std::u16string& path) {
  std::u16string folded = path;
  for (char16_t& c : folded) {
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return folded;
}

Plan MakePlan(const ZipDirectory& directory,
              const std::u16string& destination,
              std::vector<EntryOutcome>* outcomes) {
  Plan plan;
  std::map<std::u16string, size_t> task_of_path;
  for (size_t i = 0; i < directory.entries.size(); ++i) {
    const ZipEntry& entry = directory.entries[i];
    const auto components = SafeRelativePath(entry.name);
    if (!components) {
      (*outcomes)[i] = EntryOutcome::kUnsafeName;
      continue;
    }
    const std::u16string path = JoinUnder(destination, *components, components->size());
    if (entry.is_folder()) {
      plan.folder_entries.emplace_back(i, path);
      continue;
    }
    const auto [it, added] = task_of_path.emplace(FoldCase(path), plan.tasks.size());
    if (added) {
      Task task;
      task.path = path;
      task.folder = JoinUnder(destination, *components, components->size() - 1);
      plan.tasks.push_back(std::move(task));
    }
    plan.tasks[it->second].entries.push_back(i);
  }
  return plan;
}

uint64_t TotalSize(const ZipDirectory& directory) {
  uint64_t total = 0;
  for (const ZipEntry& entry : directory.entries) {
    total =
        entry.uncompressed_size > UINT64_MAX - total ? UINT64_MAX : total + entry.uncompressed_size;
  }
  return total;
}

// The whole percentage of the bytes written, rounded, never above 100 and never
// below what was reported before; 0 when the package holds no bytes.
class ProgressReporter {
 public:
  ProgressReporter(const ExtractOptions& options, uint64_t total)
      : options_(options), total_(total) {}

  void Report(uint64_t written) {
    last_ = Percent(written);
    reported_ = true;
    if (options_.on_progress)
      options_.on_progress(last_);
  }
  void Idle() {
    if (options_.on_idle)
      options_.on_idle();
  }
  // The last word: also for a package with nothing to write.
  void Finish(uint64_t written) {
    if (!reported_ || Percent(written) != last_)
      Report(written);
  }

 private:
  int Percent(uint64_t written) const {
    if (total_ == 0)
      return 0;
    const long double exact = static_cast<long double>(written) * 100.0L / total_;
    const int rounded = static_cast<int>(std::min(100.0L, std::floor(exact + 0.5L)));
    return std::max(last_, rounded);
  }

  const ExtractOptions& options_;
  uint64_t total_;
  int last_ = 0;
  bool reported_ = false;
};

// Runs the tasks on worker threads while the calling thread reports progress
// and lets the caller pump messages.
class TaskRunner {
 public:
  TaskRunner(const ArchiveFile& archive,
             FileSink& sink,
             FolderMaker& folders,
             const ZipDirectory& directory,
             const std::vector<Task>& tasks,
             const ExtractOptions& options,
             std::vector<EntryOutcome>* outcomes)
      : archive_(archive),
        sink_(sink),
        folders_(folders),
        directory_(directory),
        tasks_(tasks),
        options_(options),
        outcomes_(*outcomes) {}

  // False when a file could not be written; the remaining tasks are dropped.
  bool Run(ProgressReporter& progress, unsigned threads) {
    if (threads <= 1) {
      EntryExtractor extractor(
          archive_, sink_, options_.password,
          [&](uint64_t bytes) {
            written_ += bytes;
            progress.Report(written_);
            progress.Idle();
          },
          MakeFolderCallback());
      RunTasks(extractor);
    } else {
      RunOnWorkers(progress, threads);
    }
    progress.Finish(written_);
    return !stop_;
  }

 private:
  void RunTasks(EntryExtractor& extractor) {
    for (size_t t = next_task_++; t < tasks_.size() && !stop_; t = next_task_++) {
      for (size_t index : tasks_[t].entries) {
        const EntryOutcome outcome =
            extractor.Extract(directory_.entries[index], tasks_[t].path, tasks_[t].folder);
        outcomes_[index] = outcome;
        if (outcome == EntryOutcome::kWriteFailed)
          stop_ = true;
      }
    }
  }

  EntryExtractor::MakeFolder MakeFolderCallback() {
    return [this](const std::u16string& folder) { return folders_.Make(folder); };
  }

  void RunOnWorkers(ProgressReporter& progress, unsigned threads) {
    std::vector<std::thread> workers;
    // A joinable thread must never be destroyed: whatever throws here (thread
    // creation, the caller's handlers) first stops and joins the workers.
    try {
      for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([this] {
          try {
            EntryExtractor extractor(
                archive_, sink_, options_.password,
                [this](uint64_t bytes) {
                  written_ += bytes;
                  ++blocks_;
                  wake_.notify_one();
                },
                MakeFolderCallback());
            RunTasks(extractor);
          } catch (...) {
            stop_ = true;  // out of memory: the extraction fails as a whole
          }
          std::lock_guard<std::mutex> lock(mutex_);
          ++finished_;
          wake_.notify_one();
        });
      }
      WaitForWorkers(progress, static_cast<unsigned>(workers.size()));
    } catch (...) {
      stop_ = true;
      for (std::thread& worker : workers)
        worker.join();
      throw;
    }
    for (std::thread& worker : workers)
      worker.join();
  }

  // Reports progress after blocks were written and lets the caller handle
  // messages, until every worker is done.
  void WaitForWorkers(ProgressReporter& progress, unsigned workers) {
    uint64_t seen_blocks = 0;
    for (bool done = false; !done;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // The timeout covers a wake-up lost between a block and the wait.
        wake_.wait_for(lock, std::chrono::milliseconds(20),
                       [&] { return finished_ == workers || blocks_ != seen_blocks; });
        done = finished_ == workers;
      }
      const uint64_t blocks = blocks_;
      if (blocks != seen_blocks) {
        seen_blocks = blocks;
        progress.Report(written_);
      }
      progress.Idle();
    }
  }

  const ArchiveFile& archive_;
  FileSink& sink_;
  FolderMaker& folders_;
  const ZipDirectory& directory_;
  const std::vector<Task>& tasks_;
  const ExtractOptions& options_;
  std::vector<EntryOutcome>& outcomes_;
  std::atomic<size_t> next_task_{0};
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> blocks_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned finished_ = 0;
};

unsigned WorkerCount(unsigned requested, size_t tasks) {
  unsigned threads = requested;
  if (threads == 0)
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  return static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(tasks, 1)));
}

}  // namespace

const char* DescribeStatus(ArchiveStatus status) {
  switch (status) {
    case ArchiveStatus::kOk:
      return "ok";
    case ArchiveStatus::kCannotOpen:
      return "cannot open the archive";
    case ArchiveStatus::kNotZip:
      return "not a ZIP archive";
    case ArchiveStatus::kDamaged:
      return "damaged archive";
    case ArchiveStatus::kNoDestination:
      return "cannot create the destination folder";
    case ArchiveStatus::kWriteFailed:
      return "cannot write a file";
  }
  return "unknown";
}

ExtractReport ExtractArchive(const ArchiveFile& archive,
                             const std::u16string& destination,
                             FileSink& sink,
                             const ExtractOptions& options) {
  ExtractReport report;
  report.directory = ReadZipDirectory(archive);
  switch (report.directory.status) {
    case ZipOpenStatus::kOk:
      break;
    case ZipOpenStatus::kNotZip:
      report.status = ArchiveStatus::kNotZip;
      return report;
    case ZipOpenStatus::kDamaged:
      report.status = ArchiveStatus::kDamaged;
      return report;
  }
  const ZipDirectory& directory = report.directory;
  report.outcomes.assign(directory.entries.size(), EntryOutcome::kNotAttempted);
  const Plan plan = MakePlan(directory, destination, &report.outcomes);

  if (!sink.MakeFolders(destination)) {
    report.status = ArchiveStatus::kNoDestination;
    return report;
  }
  // The stored folders come first, empty ones included; the folders of files
  // appear as their files pass their checks.
  FolderMaker folders(sink);
  for (const auto& [index, path] : plan.folder_entries) {
    if (!folders.Make(path)) {
      report.outcomes[index] = EntryOutcome::kWriteFailed;
      continue;
    }
    sink.SetDosAttributes(path, directory.entries[index].DosAttributes(), true);
    report.outcomes[index] = EntryOutcome::kFolder;
  }

  ProgressReporter progress(options, TotalSize(directory));
  TaskRunner runner(archive, sink, folders, directory, plan.tasks, options, &report.outcomes);
  const bool all_written = runner.Run(progress, WorkerCount(options.threads, plan.tasks.size()));

  report.files_extracted = static_cast<size_t>(
      std::count(report.outcomes.begin(), report.outcomes.end(), EntryOutcome::kExtracted));
  report.status = all_written ? ArchiveStatus::kOk : ArchiveStatus::kWriteFailed;
  return report;
}

bool IsPackageExtracted(const ExtractReport& report) {
  return report.status == ArchiveStatus::kOk && report.files_extracted > 0;
}

ExtractReport UnzipPackageWithReport(const std::u16string& archive_path,
                                     const std::u16string& destination,
                                     const std::string& ansi_password,
                                     const ProgressHandler& on_progress,
                                     unsigned threads) {
  const std::unique_ptr<ArchiveFile> archive = OpenArchiveFile(archive_path);
  if (!archive)
    return ExtractReport{};
  const std::unique_ptr<FileSink> sink = NewNativeFileSink();
  ExtractOptions options;
  options.password = ansi_password;
  options.on_progress = on_progress;
  options.on_idle = PumpPendingMessages;
  options.threads = threads;
  return ExtractArchive(*archive, destination, *sink, options);
}

bool UnzipPackage(const std::u16string& archive_path,
                  const std::u16string& destination,
                  const std::u16string& password,
                  const ProgressHandler& on_progress) {
  try {
    return IsPackageExtracted(
        UnzipPackageWithReport(archive_path, destination, Utf16ToAnsi(password), on_progress));
  } catch (...) {
    // Out of memory or a handler that throws: the caller only learns "failed".
    return false;
  }
}

}  // namespace installer
