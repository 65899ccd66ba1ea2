# A peer of the generator, for the benchmark: erubi (Ruby's template compiler) turns each
# template, read as bytes, into Ruby source, written to a temporary file beside it and renamed
# to the template's path + ".erubi.rb", as the generator replaces its units.
#
#   ruby bench/peer_erubi.rb TEMPLATE...
require 'erubi'

ARGV.each do |path|
  source = Erubi::Engine.new(File.binread(path)).src
  destination = path + '.erubi.rb'
  temporary = File.join(File.dirname(path), ".erubi-tmp-#{Process.pid}")
  File.binwrite(temporary, source)
  File.rename(temporary, destination)
end
