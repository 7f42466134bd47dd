// The pixels of the page a framebuffer shows, set aside while another mode
// is tried on it and put back when its mode comes back.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::fb {

class kept_page {
 public:
  kept_page() = default;
  ~kept_page();
  kept_page(const kept_page&) = delete;
  kept_page& operator=(const kept_page&) = delete;

  // Copies the page the device behind fd shows; false when it cannot.
  bool keep(int fd);
  // Copies it back into the page shown, when that is of the same size.
  void put_back(int fd) const;

 private:
  uint8_t* copy_ = nullptr;
  size_t bytes_ = 0;
};

}  // namespace rt::fb
