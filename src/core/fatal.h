#pragma once
// The one fatal-report path of the tool. Whatever ends a run at once (a missing
// file, an end of file where data must go on, an unreadable value, a fault of the
// calling code) throws a FatalError; the run driver catches it, writes the report
// to standard error, closes every open file and exits with status 1.

#include <stdexcept>
#include <string>

namespace stotab {

// Error numbers. A reader that takes a status returns the same positive numbers
// that its fatal report would carry.
namespace errc {
inline constexpr int kFileNotFound = 1001;      // OPEN of a file that must exist
inline constexpr int kCannotCreate = 1002;      // OPEN of a file for writing
inline constexpr int kCannotOpen = 1003;        // OPEN for reading refused by the system
inline constexpr int kIsADirectory = 1004;      // OPEN of a directory as a file
inline constexpr int kSameFile = 1005;          // an output names an input or another output
inline constexpr int kFilesInUse = 1006;        // another run holds the directory's files
inline constexpr int kCannotLock = 1007;        // the lock on the report cannot be taken
inline constexpr int kEndOfFile = 1101;         // READ past the last line
inline constexpr int kNotAnInteger = 1102;      // READ of an integer destination
inline constexpr int kNotAReal = 1103;          // READ of a real destination
inline constexpr int kBadRepeat = 1104;         // READ of a malformed r*value
inline constexpr int kIntegerRange = 1105;      // READ of an integer out of 32 bits
inline constexpr int kRealRange = 1106;         // READ of a real too large for a double
inline constexpr int kNotANumber = 1107;        // READ of a text or complex constant
inline constexpr int kValuesPastLimit = 1108;   // READ of values beyond the kept columns
inline constexpr int kLineTooLong = 1109;       // READ of a line over TextFile::kMaxLineBytes
inline constexpr int kReadFailed = 1110;        // READ refused by the system
inline constexpr int kSeekFailed = 1111;        // a file cannot be positioned
inline constexpr int kTooManyOrbitals = 1201;   // library entry over 20 orbitals
inline constexpr int kTooManyTerms = 1202;      // library entry over 50 terms in one orbital
inline constexpr int kTermBeforeOrbital = 1203; // term line before the first orbital line
inline constexpr int kBadTemplate = 1301;       // malformed edit-descriptor template
inline constexpr int kItemMismatch = 1302;      // item kind does not fit its descriptor
inline constexpr int kWriteFailed = 1303;       // the system refused a write
inline constexpr int kZeroToNegativePower = 1401;
inline constexpr int kOutOfMemory = 1501;       // the system has no memory left for the run
inline constexpr int kInternal = 1502;          // any other exception: a fault of the code
inline constexpr int kCannotStartThread = 1503; // the system refuses a thread of the pool
}  // namespace errc

class FatalError : public std::runtime_error {
 public:
  // operation: "OPEN", "READ", "WRITE" or "COMPUTE"; file: the file name, or
  // the name of what the operation worked on.
  FatalError(int number, std::string operation, std::string file, std::string cause)
      : std::runtime_error(cause),
        number_(number),
        operation_(std::move(operation)),
        file_(std::move(file)),
        cause_(std::move(cause)) {}

  int number() const { return number_; }
  const std::string& operation() const { return operation_; }
  const std::string& file() const { return file_; }
  const std::string& cause() const { return cause_; }

 private:
  int number_;
  std::string operation_;
  std::string file_;
  std::string cause_;
};

// The exact bytes of the report: CR LF, "run-time error F" and four digits,
// ": OPERATION(file)", CR LF, "- " and the cause, CR LF.
std::string fatalReportText(const FatalError& error);

// Writes the report to standard error.
void writeFatalReport(const FatalError& error);

// The report of a run out of memory (kOutOfMemory, "ALLOCATE", "memory", "not
// enough memory for the run") as fixed text: for a run whose memory is gone
// before it began, where nothing can be allocated to format one.
inline constexpr char kOutOfMemoryReport[] =
    "\r\nrun-time error F1501: ALLOCATE(memory)\r\n- not enough memory for the run\r\n";

}  // namespace stotab
