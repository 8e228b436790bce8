// The check page's command line from its address: "?base=URL" is
// "URL browser" (the server to ask, and that the browser's rules apply).
Module['arguments'] = [new URLSearchParams(window.location.search).get('base') || '', 'browser'];
