#pragma once

#include "xml/FactoryRegistry.h"

namespace kwx {

// Each gives the registry of one schema. A kind of file merges those of the schemas that may occur in it. Each takes
// the schema resource of its own binding, which is the one resource that every kind of file validates that binding
// against, rather than an id from its caller.

xml::FactoryRegistry_t RegisterKO2Factories();    ///< KWX v2
xml::FactoryRegistry_t RegisterKO1Factories();    ///< KWX v1
xml::FactoryRegistry_t RegisterWD1Factories();    ///< Workout database
xml::FactoryRegistry_t RegisterHD1Factories();    ///< History database
xml::FactoryRegistry_t RegisterNLF1Factories();   ///< Fitness assessments
xml::FactoryRegistry_t RegisterNLFC1Factories();  ///< Fat calories of a lap
xml::FactoryRegistry_t RegisterNLFCB1Factories(); ///< Calorie burn of a profile
xml::FactoryRegistry_t RegisterUP1Factories();    ///< User profile v1
xml::FactoryRegistry_t RegisterUP2Factories();    ///< User profile v2
xml::FactoryRegistry_t RegisterUPX1Factories();   ///< Power zones of a profile
xml::FactoryRegistry_t RegisterUPX2Factories();   ///< Power display of a profile
xml::FactoryRegistry_t RegisterUA1Factories();    ///< User accounts
xml::FactoryRegistry_t RegisterAX1Factories();    ///< Lap and track-point extensions v1
xml::FactoryRegistry_t RegisterAX2Factories();    ///< Lap and track-point extensions v2
xml::FactoryRegistry_t RegisterCX1Factories();    ///< Course-lap extension
xml::FactoryRegistry_t RegisterWX1Factories();    ///< Steps with power targets
xml::FactoryRegistry_t RegisterAG1Factories();    ///< Activity goals

/// Every schema of the KWX family.
xml::FactoryRegistry_t RegisterAllFactories();

} // namespace kwx
