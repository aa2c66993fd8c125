#include "tests/support/screen_fixture.h"
