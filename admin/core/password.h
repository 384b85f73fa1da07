#pragma once

// The hashing lives with the database code, which the gateway's login shares.
#include "database/password.h"
