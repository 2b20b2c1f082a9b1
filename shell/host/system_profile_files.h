// The machine's profile files, opened with open(2).
#pragma once

#include "console/model/host_result.h"
#include "shell/profile_lines.h"

// The machine's files: open(2) for reading only; anything that is not a regular file (a
// directory, a device, a pipe) cannot be opened. One file is open at a time.
class SystemProfileFiles : public ProfileOpener {
 public:
  explicit SystemProfileFiles(ReadStop* stop = nullptr) { file_.stop = stop; }
  SystemProfileFiles(const SystemProfileFiles&) = delete;
  SystemProfileFiles& operator=(const SystemProfileFiles&) = delete;
  ~SystemProfileFiles() override;

  HostResult<ByteSource*> open(const char* name) override;
  bool exists(const char* name) override;

 private:
  class Descriptor : public ByteSource {
   public:
    HostResult<std::size_t> read(char* buffer, std::size_t n) override;
    HostError close() override;
    std::size_t expectedSize() const override { return size; }
    int fd = -1;
    std::size_t size = 0;  // at the open
    ReadStop* stop = nullptr;
  };
  Descriptor file_;
};
