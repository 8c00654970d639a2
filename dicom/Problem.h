// What the core has to say, as a value: a file it cannot read, a series it refuses, a
// warning, what it is doing. The readers, the checks and the writers return or hand these
// on; the front ends decide how each kind is shown (the command line prints them, the
// desktop program shows them in its message boxes and its status bar).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zel {

struct Problem {
  enum class Kind {
    // An error that refuses what it is about: the file is not taken, nothing more of the
    // series is written.
    Refusal,
    // An error line that fails what it is about, which still goes on (a file set aside, a
    // file that could not be written).
    Error,
    // Shown as an error is, but fails nothing (lossy compression, uneven slice spacing).
    Warning,
    // A plain warning line, which fails nothing (a file the command line keeps by its rule).
    Notice,
    // What is being done: a status line, which a quiet front end leaves out.
    Status,
  };

  Kind kind = Kind::Error;
  // The file or series it is about (a path, a series UID, a dictionary file); may be empty.
  std::string where;
  // The line the user reads.
  std::string text;

  // Whether it fails what it is about: a refusal or an error.
  bool Fails() const { return kind == Kind::Refusal || kind == Kind::Error; }
};

inline bool operator==(const Problem& a, const Problem& b) {
  return a.kind == b.kind && a.where == b.where && a.text == b.text;
}

// Whether any of `problems` is a refusal.
bool HasRefusal(const std::vector<Problem>& problems);

// Where problems go as they arise: the look-ups and questions that find one say it here.
class ProblemSink {
 public:
  virtual void Say(Problem problem) = 0;

 protected:
  ~ProblemSink() = default;
};

// Problems kept in the order said, for whoever takes them.
class ProblemList : public ProblemSink {
 public:
  void Say(Problem problem) override { problems.push_back(std::move(problem)); }
  // Every problem kept, in order; none is kept afterwards.
  std::vector<Problem> Take();
  // Says every problem kept to `sink`, in order; none is kept afterwards.
  void PassTo(ProblemSink& sink);

 private:
  std::vector<Problem> problems;
};

// Problems of something that is asked by several callers in turn (a series' files): while a
// caller listens (Listening), each goes to it as it is said; otherwise it is held until a
// caller takes it. A copy holds copies of what is held, and passes nothing on.
class HeldProblems : public ProblemSink {
 public:
  HeldProblems() = default;
  HeldProblems(const HeldProblems& other) : ProblemSink(), held(other.held) {}
  HeldProblems& operator=(const HeldProblems& other) {
    held = other.held;
    return *this;
  }

  void Say(Problem problem) override;
  // Every problem held, in order; none is held afterwards.
  std::vector<Problem> Take();

  // While it lives, every problem of `held` goes to `listener` at once, those held already
  // first; afterwards they are held again.
  class Listening {
   public:
    Listening(HeldProblems& held, ProblemSink& listener);
    ~Listening();
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

   private:
    HeldProblems& held;
  };

 private:
  ProblemSink* listener = nullptr;
  std::vector<Problem> held;
};

}  // namespace zel
