{ A profile card with a picture from a hand-written unit. }
program page;

uses
  QVRBase, QVR_WCprofile;

var
  Card: TProfile;

begin
  Card := TProfile.Create(nil);
  try
    Card.Start;
    Card.Execute;
    Card.Stop;
  finally
    Card.Free;
  end;
  WriteLn(Outputstream.Page);
end.
