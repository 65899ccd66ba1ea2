{ A sub-component written by hand in Pascal: the template names its unit in USES and
  places it with a WEBCOMPONENT tag without FILE. }
unit avatars;

interface

uses
  Classes, QVRBase;

type
  TAvatar = class(TQVRObject)
  public
    Initials: string;
    procedure Execute;
  end;

implementation

procedure TAvatar.Execute;
begin
  Outputstream.write('<span class="avatar">' + Initials + '</span>');
end;

end.
