/*
 * Runs one index build or update at a time on a worker thread, and lets window searches use an
 * index and bring it up to date. Start hands the work over; the worker fills result_ and
 * readAgain_, then sets done_, and the timer's Poll on the window's thread joins it and tells the
 * outcome. IndexedWindowRun sits on top: Begin readies a search's input from the folder's index,
 * and End starts an update when the run met stale files.
 */
#include "ui/index/IndexJobs.h"

#include <QCoreApplication>

#include "core/index/index_filter.h"
#include "core/index/index_location.h"
#include "core/index/index_update.h"
#include "core/search/searchrun.h"
#include "ui/index/IndexWatches.h"

namespace gleaner {
namespace {

QString Grouped(int64_t n) { return QString::fromStdString(GroupedCount(n)); }

}  // namespace

// The first call must come after the application object exists, or the jobs object gets no parent
// to delete it.
IndexJobs& IndexJobs::Instance() {
  // Gone with the application, its build cancelled and joined first.
  static IndexJobs* jobs = [] {
    auto* made = new IndexJobs;
    made->setParent(QCoreApplication::instance());
    return made;
  }();
  return *jobs;
}

IndexJobs::IndexJobs() {
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &IndexJobs::Poll);
}

IndexJobs::~IndexJobs() {
  // Cancel comes before the join so the wait is short. The join is needed because destroying a
  // joinable std::thread ends the program, and the worker still uses this object's members.
  if (progress_) progress_->cancel = true;
  if (thread_.joinable()) thread_.join();
}

bool IndexJobs::Start(const std::string& folder, const std::string& legacyEncoding,
                      std::optional<std::vector<std::string>> changed) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  // Cleared before the thread starts, or Poll would take the last build's flag for the end of this
  // one.
  done_ = false;
  folder_ = folder;
  readAgain_ = -1;
  progress_ = std::make_unique<IndexBuildProgress>();
  IndexBuildOptions options;
  options.legacyEncoding = legacyEncoding;
  // The worker gets its own copies of the folder and options. The bare progress pointer stays good
  // because progress_ is replaced only in Start, after the old thread was joined.
  thread_ = std::thread([this, folder, options, changed = std::move(changed), progress = progress_.get()] {
    if (changed) {
      const IndexUpdateResult updated = UpdateIndex(folder, *changed, options, *progress);
      if (updated.error.empty()) {
        result_ = IndexBuildResult{};
        result_.cancelled = updated.cancelled;
        result_.database = updated.database;
        result_.folder = updated.folder;
        result_.files = updated.files;
        readAgain_ = updated.read;
        // The release store comes last: once Poll's acquire load sees it, result_ and readAgain_
        // are complete and no longer written here.
        done_.store(true, std::memory_order_release);
        return;
      }
      // An update that failed after a cancel stops here; falling through would start the whole
      // build the user just called off.
      if (progress->cancel.load()) {
        result_ = IndexBuildResult{};
        result_.cancelled = true;
        done_.store(true, std::memory_order_release);
        return;
      }
      // The whole build counts afresh. A total of -1 makes ProgressText speak of files listed
      // until the total is known.
      progress->listed = 0;
      progress->total = -1;
      progress->read = 0;
    }
    result_ = BuildIndex(folder, options, *progress);
    done_.store(true, std::memory_order_release);
  });
  // Drops the label of an earlier build, so ReportTo has to be called after Start to follow this
  // one.
  report_ = nullptr;
  timer_.start();
  emit Changed();
  return true;
}

void IndexJobs::Cancel() {
  if (running_ && progress_) progress_->cancel = true;
}

QString IndexJobs::ProgressText() const {
  if (!running_ || !progress_) return {};
  const QString folder = QString::fromLocal8Bit(folder_.c_str());
  const int64_t total = progress_->total.load();
  if (total < 0) return QStringLiteral("Indexing %1: %2 files listed").arg(folder, Grouped(progress_->listed.load()));
  return QStringLiteral("Indexing %1: %2 of %3 files").arg(folder, Grouped(progress_->read.load()), Grouped(total));
}

void IndexJobs::ReportTo(QLabel* label) { report_ = label; }

void IndexJobs::Poll() {
  if (!done_.load(std::memory_order_acquire)) {
    if (report_) report_->setText(ProgressText());
    emit Changed();
    return;
  }
  timer_.stop();
  thread_.join();
  running_ = false;
  // A result without a folder, such as that of a cancelled update, falls back to the folder given
  // to Start.
  const QString folder = QString::fromLocal8Bit(result_.folder.empty() ? folder_.c_str() : result_.folder.c_str());
  QString sentence;
  if (result_.cancelled) {
    sentence = QStringLiteral("Indexing %1 was cancelled; its index is as it was.").arg(folder);
  } else if (!result_.error.empty()) {
    sentence = QString::fromLocal8Bit(result_.error.c_str());
  } else {
    // An update that read nothing has 0 here and still says "(0 read again)"; only -1 marks a
    // whole build.
    sentence = readAgain_ < 0 ? QStringLiteral("%1 is indexed: %2 files.").arg(folder, Grouped(result_.files))
                              : QStringLiteral("%1 is indexed: %2 files (%3 read again).")
                                    .arg(folder, Grouped(result_.files), Grouped(readAgain_));
  }
  if (report_) report_->setText(sentence);
  // The label is let go and running_ is already false before the signals, so a slot may start the
  // next build and give it a label.
  report_ = nullptr;
  emit Changed();
  emit Finished(sentence);
}

std::string IndexedWindowRun::Begin(SearchRunInput& input, bool wholeTree) {
  if (input.listedRun) return {};
  IndexJobs& jobs = IndexJobs::Instance();
  // The watch begins before the index is read, so what changes after its
  // stat walk is told by the watch.
  const FoundIndex found = IndexFor(DefaultIndexCacheFolder(), input.startDirectory);
  if (found.database.empty()) return {};
  const bool building = jobs.Running() && RealFolder(jobs.Folder()) == found.folder;
  // The watch and the kept index are left alone while this folder is being built, and for a search
  // without subdirectories; both pointers are then null.
  const bool keep = !building && wholeTree;
  WatchedFiles* watched = keep ? IndexWatches::Instance().For(found.folder) : nullptr;
  KeptIndex* kept = keep ? &IndexWatches::Instance().Kept(found.folder) : nullptr;
  const IndexedSearch indexed = OpenIndexedSearch(DefaultIndexCacheFolder(), input.startDirectory,
                                                  input.searchPattern, input.legacyEncoding, watched, kept);
  if (indexed.folder.empty()) return {};
  if (jobs.Running() && RealFolder(jobs.Folder()) == indexed.folder) {
    // Neither input nor the members have been set yet, so the search runs plain and End has
    // nothing to add.
    return "the index of " + indexed.folder + " is being built: plain search";
  }
  input.candidates = indexed.filter;
  input.lister = indexed.lister;
  folder_ = indexed.folder;
  legacy_ = input.legacyEncoding;
  staleFiles_ = indexed.staleFiles;
  stalePaths_ = indexed.stalePaths;
  if (indexed.unreadable && jobs.Start(indexed.folder, input.legacyEncoding)) return indexed.status + "; rebuilding";
  return indexed.status;
}

std::string IndexedWindowRun::End() const {
  const int64_t stale = staleFiles_ ? staleFiles_() : 0;
  // With no stale files Start is not even tried. Without a list of paths it gets nullopt and reads
  // the whole folder again.
  if (stale == 0 || !IndexJobs::Instance().Start(folder_, legacy_, stalePaths_ ? stalePaths_() : std::nullopt))
    return {};
  return "; " + GroupedCount(stale) + (stale == 1 ? " file" : " files") +
         " changed since indexing: bringing the index up to date";
}

}  // namespace gleaner
