unit QVR_WCbox ;
interface
USES 
classes,QVRBase;
type
{Events: TBox}


{Component Definition: TBox}
TBox = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TBox}
 constructor TBox.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TBox.destroy;
begin
inherited destroy;
end;
 procedure TBox.Execute;
begin
 Outputstream.write('<span>box</span>');
end;


end.
