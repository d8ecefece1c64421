#pragma once

// libnetapi prints its own remarks ("Anonymous login successful", session setup failures) on
// standard output, where batch mode prints the completion text. While one of these lives,
// standard output goes nowhere; libnetapi's error string keeps what those remarks say.

namespace netapi::samba {

class StdoutSilence {
  public:
    StdoutSilence();
    StdoutSilence(const StdoutSilence&) = delete;
    StdoutSilence& operator=(const StdoutSilence&) = delete;
    ~StdoutSilence();

  private:
    int saved_ = -1;  // the real standard output, put back at the end
};

}  // namespace netapi::samba
