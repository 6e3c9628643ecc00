#pragma once

#include "interface/container/sptr.h"

namespace zel {

// The binarisation with its pre-filter chain and colour pick-up, and the process-wide
// default binarisation. Declared here so far: the default holder and its release. The
// settings, Exec and the local.xml start-up come with the binarisation itself.
//
// The default lives from Initialize() to Terminate(), both on the start-up thread. It is not
// released when the library unloads: by then the services it reads and writes are gone.
class IBinarization {
public:
    IBinarization() = default;
    IBinarization(const IBinarization&) = default;
    IBinarization& operator=(const IBinarization&) = default;
    virtual ~IBinarization();

    // The process-wide default, or null outside Initialize()..Terminate().
    static IBinarization* DefBinarization() noexcept { return mDefBinarization.Get(); }
    // Releases the default (deleting it when no one else shares it). Safe to call twice.
    static void Terminate();

    // Owning holder of the default; never destroyed, so releasing is Terminate's job alone.
    static tools::container::sptr<IBinarization>& mDefBinarization;
};

}  // namespace zel
