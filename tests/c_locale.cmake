# Read by ctest before it runs any test: every test starts in the C locale, whatever the caller's,
# so the programs speak English; a test of the Thai interface sets its own. C.UTF-8 rather than
# plain C keeps the character set the tools around the tests (man, groff, Python) expect.
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{LC_MESSAGES})
unset(ENV{LANGUAGE})
