{ The blog's front page: the implicit main component with a header and two posts. }
program page;

uses
  QVRBase, QVR_WCblog;

var
  Blog: _QVRMain;

begin
  Blog := _QVRMain.Create(nil);
  try
    Blog.Start;
    Blog.Execute;
    Blog.Stop;
  finally
    Blog.Free;
  end;
  WriteLn(Outputstream.Page);
end.
