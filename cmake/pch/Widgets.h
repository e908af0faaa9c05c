#pragma once

#include "Standard.h"

#include <QtWidgets>
