#pragma once
// One printer connection of a receipt job. The job opens it, sends the
// steps of each copy and closes it; a step that returns false ends the job
// there, and the back-end has already released what it holds.
#include "AgentSettings.h"

#include <memory>
#include <string>

class ReceiptBackend {
 public:
  enum class Step { Initialise, Line, EmptyLine, Cut };

  virtual ~ReceiptBackend() = default;

  // False when the job cannot start; the back-end has said why.
  virtual bool Open() = 0;
  virtual void Close() = 0;

  // The library back-end feeds its lines itself; the others end each line
  // with bytes of their own.
  virtual bool LineEnds() const { return true; }
  // The initialise bytes go out once per job on some back-ends only.
  virtual bool SendsInitialise() const { return true; }

  virtual bool Send(Step step, const std::string& bytes) = 0;
  virtual bool SendEmptyLines(int32_t count);
  virtual void SendQrCode(const std::string& /*tail*/) {}
  virtual bool SendCut();
};

// The back-end that make and interface select.
std::unique_ptr<ReceiptBackend> SelectReceiptBackend(const AgentSettings& settings);
