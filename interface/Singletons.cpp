// The one registration of each process-wide service whose interface this library declares.
// Every other library links these definitions, so there is exactly one registered object
// per interface in the process.

#include "interface/container/singleton.h"

ZEL_SINGLETON_STORAGE(zel::IFactory);
ZEL_SINGLETON_STORAGE(zel::IEnvironment);
ZEL_SINGLETON_STORAGE(zel::IApplication);
ZEL_SINGLETON_STORAGE(zel::IMeasureSetting);
ZEL_SINGLETON_STORAGE(zel::IUnit);
