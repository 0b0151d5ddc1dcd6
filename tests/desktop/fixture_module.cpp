// The module of FixtureModule's contract; TAVREL_FIXTURE_VERSION is the
// version it was built against, another one for a module of an older or newer
// program.
#include "fixture_module.h"

extern "C" const FixtureModule *tavrel_fixture_module()
{
    static const FixtureModule module {{desktop::kContractMark, TAVREL_FIXTURE_VERSION},
                                       [] { return FixtureModule::kAnswer; }};
    return &module;
}
